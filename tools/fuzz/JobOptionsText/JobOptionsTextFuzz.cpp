// The host stand-in's job-options text from arbitrary bytes: what is read
// keeps its limits, and its written form reads back as the same options.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "JobOptions.h"

using HostSdk::JobOptions;

namespace {

bool Same(const JobOptions& a, const JobOptions& b)
{
    return a.name == b.name && a.bleedTop == b.bleedTop && a.bleedBottom == b.bleedBottom &&
           a.bleedInside == b.bleedInside && a.bleedOutside == b.bleedOutside &&
           a.useDocumentBleed == b.useDocumentBleed && a.includeSlug == b.includeSlug &&
           a.spreads == b.spreads && a.cropMarks == b.cropMarks && a.bleedMarks == b.bleedMarks &&
           a.registrationMarks == b.registrationMarks && a.colorBars == b.colorBars &&
           a.pageInformation == b.pageInformation && a.markOffset == b.markOffset &&
           a.markWeight == b.markWeight;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    const std::string text(reinterpret_cast<const char*>(data), size);
    JobOptions options;
    std::string error;
    if (!JobOptions::Parse(text, options, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    for (double length : {options.bleedTop, options.bleedBottom, options.bleedInside,
                          options.bleedOutside, options.markOffset})
        if (!JobOptions::IsLength(length))
            std::abort();
    if (!JobOptions::IsWeight(options.markWeight) || options.name.empty())
        std::abort();
    JobOptions again;
    if (!JobOptions::Parse(options.Format(), again, error) || !Same(options, again))
        std::abort();
    return 0;
}
