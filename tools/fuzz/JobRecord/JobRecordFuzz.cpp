// The printer processor's job record from arbitrary text (the first byte
// picks UTF-8, as the record travels, or UTF-16): reading never fails, and
// the job's written record reads back to the same job and writes the same
// record again from the first round trip on (the text form writes line ends
// inside values as \n, which reads back as CR LF).
#include <cstdlib>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "FuzzText.h"
#include "GPPJob.h"

namespace {

bool Same(const GPPJob& a, const GPPJob& b)
{
    return a.GetUserName() == b.GetUserName() && a.GetJobPath() == b.GetJobPath() &&
           FuzzUnits(a.GetJobPath().GetCrossPlatformString()) == FuzzUnits(b.GetJobPath().GetCrossPlatformString()) &&
           a.GetPrinterName() == b.GetPrinterName() && a.GetPortName() == b.GetPortName() &&
           a.GetCopyCount() == b.GetCopyCount() && a.IsValid() == b.IsValid();
}

GString Record(const GPPJob& job)
{
    GString text;
    job.ToText(text);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    const uint8_t steer = input.TakeByte();
    const GString text(input.Rest(), int32_t(input.RestSize()), FuzzTextEncoding(steer & 1 ? 1 : 2), true);
    const GPPJob first(text);
    const GPPJob second(Record(first));
    const GString record = Record(second);
    const GPPJob third(record);
    if (!Same(second, third) || FuzzUnits(Record(third)) != FuzzUnits(record))
        std::abort();
    // The copy count survives whole.
    if (second.GetCopyCount() != first.GetCopyCount())
        std::abort();
    return 0;
}
