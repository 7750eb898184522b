#pragma once
#include <cstdint>

#include <windows.h>

#include "GException.h"

class GString;

// A failed Windows call of the Win32 layer that has no framework message of
// its own: message 40073 ("A Win32 System Error has occurred") with the
// Windows error code, described by the system's text for that code.
class PWin32SystemException : public GException {
public:
    enum { cID = 40073 };

    explicit PWin32SystemException(int32_t errorCode);
    PWin32SystemException(const PWin32SystemException&) = default;
    PWin32SystemException& operator=(const PWin32SystemException&) = default;
    ~PWin32SystemException() override = default;

    int32_t GetSystemErrorCode() const { return mErrorCode; }

    // Raise with the thread's last error when a call's result is 0 (or the
    // handle null or INVALID_HANDLE_VALUE); a last error of 0 raises nothing.
    static void CheckForErrors(int64_t result);
    static void CheckHandle(HANDLE handle);

    // The system's text for the code as a plain message, in US English when
    // the string pool's current language is "enUS", else in the user's
    // default language.
    GLngString GetLngDescription() const override;

private:
    friend class PWin32SystemExceptionProbe;

    // The system's text without its final line end: in US English first when
    // english (then the user's default language), else in the user's default
    // language; then in the system's default language. When all fail, a text
    // naming the code and the error of the last attempt.
    static GString DescribeError(int32_t errorCode, bool english);

    int32_t mErrorCode;
};
