#include "PWinCommandArgsImp.h"

#include <windows.h>

#include <memory>
#include <string>

#include "GUnicodeEncoding.h"

namespace {

GString UnicodeText(const char16_t* text)
{
    const GBuffer units(reinterpret_cast<const unsigned char*>(text),
                        int32_t(std::char_traits<char16_t>::length(text) * sizeof(char16_t)));
    return GString(units, GUnicodeEncoding::GetInstance(), false);
}

struct LocalMemoryDeleter {
    void operator()(LPWSTR* block) const { LocalFree(block); }
};

}  // namespace

PWinCommandArgsImp::PWinCommandArgsImp(bool processEscapes)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, LocalMemoryDeleter> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    for (int i = 0; arguments && i < count; ++i)
        mArgs.Append(UnicodeText(arguments.get()[i]));
    ProcessArgs(processEscapes);
}

PWinCommandArgsImp::PWinCommandArgsImp(int count, const char16_t** arguments, bool processEscapes)
{
    for (int i = 0; i < count; ++i)
        mArgs.Append(UnicodeText(arguments[i]));
    ProcessArgs(processEscapes);
}
