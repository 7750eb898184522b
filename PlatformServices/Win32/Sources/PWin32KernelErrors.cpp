/*
 * Turns a failed kernel call into text and then into GCustomException 2450. The text is either
 * raised or, where raising is not allowed, given to the error reporter.
 */
#include "PWin32KernelErrors.h"

#include <windows.h>

#include "GCustomException.h"
#include "GErrorReporter.h"
#include "GPlatformEncoding.h"

namespace PWin32KernelErrors {

namespace {

const int32_t cGeneralException = 2450;

}  // namespace

GString LastErrorText()
{
    // The error is read first, before any other call can overwrite it.
    const DWORD error = GetLastError();
    LPSTR message = nullptr;
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length = FormatMessageA(flags, nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                  reinterpret_cast<LPSTR>(&message), 0, nullptr);
    if (length == 0)
        return GString(uint32_t(error));
    // The system text ends in a line break, which is taken off before the terminator is written in
    // its place.
    while (length > 0 && (message[length - 1] == '\r' || message[length - 1] == '\n'))
        --length;
    message[length] = 0;
    // Before the platform encodings start, the texts are taken as ASCII.
    const GEncoding* platform = GPlatformEncoding::GetInstance();
    const GString text = platform ? GString(message, platform, true) : GString(message);
    // FormatMessageA allocated the buffer, and it is freed only after its text is in the GString.
    LocalFree(message);
    return text;
}

GCustomException Failure(const GString& text)
{
    return GCustomException(cGeneralException, text);
}

void Raise(const GString& text)
{
    throw Failure(text);
}

void Report(const GString& text) noexcept
{
    try {
        GErrorReporter::GetInstance()->Report(Failure(text).GetFullDescription());
    } catch (...) {
        // Nothing is left to tell it to.
    }
}

}  // namespace PWin32KernelErrors
