#pragma once
#include "GCustomEncoding.h"

// TODO(platform encodings): stand-in declaring only what the Unicode encoding needs; completed by the platform code-page encodings.
// An encoding of an operating-system code page, converted by the platform.
// Also defines the composed form of Unicode text for the whole system.
class GPlatformEncoding : public GCustomEncoding {
public:
    // The encoding of the system code page, from the installed factory.
    static GPlatformEncoding* GetInstance();

    // Composes the UTF-16 text in place (precomposed characters) and returns it.
    virtual GBuffer& ComposeUnicode(GBuffer& text) const = 0;

protected:
    GPlatformEncoding() = default;
    ~GPlatformEncoding() override = default;
};
