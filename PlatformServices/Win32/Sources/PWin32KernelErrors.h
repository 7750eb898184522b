#pragma once
// What the named mutex and the shared memory do with a failed kernel call.
#include "GCustomException.h"
#include "GString.h"

namespace PWin32KernelErrors {

// The system's text for the thread's last error (user's default language,
// inserts not expanded, without its final line end), from the platform
// encoding; the error number in decimal when the system has no text.
GString LastErrorText();

// GCustomException 2450 with the text, and raising it.
GCustomException Failure(const GString& text);
[[noreturn]] void Raise(const GString& text);

// For destructors, which never raise: 2450 with the text goes to the error
// reporter instead.
void Report(const GString& text) noexcept;

}  // namespace PWin32KernelErrors
