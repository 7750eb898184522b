#pragma once
#include <cstdint>

#include "GCustomEncoding.h"

// An encoding of an operating-system code page, converted by the platform.
// The installed GPlatformEncodingFactory hands out one shared object per code
// page: GetInstance gives the system's ANSI code page, GShiftJISEncoding the
// Japanese one. The platform encoding also defines the composed form of
// Unicode text for the whole system (ComposeUnicode).
class GPlatformEncoding : public GCustomEncoding {
public:
    // The encoding of the system code page, from the installed factory (null
    // without one). No reference is added: the factory keeps it alive.
    static GPlatformEncoding* GetInstance();

    using GCustomEncoding::ConvertTo;
    // The glyph name of the one character the code's bytes convert to.
    bool GetGlyphName(const GCharCode& code, GBuffer& name) const override;
    // The bytes of the name's character in this code page; the empty code when
    // the code page lacks it.
    void GetCharCode(const GBuffer& name, GCharCode& code) const override;

    // Composes the UTF-16 text in place (precomposed characters) and returns it.
    virtual GBuffer& ComposeUnicode(GBuffer& text) const = 0;

protected:
    friend class GPlatformEncodingModifier;

    GPlatformEncoding() = default;
    ~GPlatformEncoding() override = default;

    // A conversion variant a caller may ask for; 0 by default. The Windows
    // encodings do not read it.
    int32_t GetModifiers() const { return mModifiers; }
    void SetModifiers(int32_t modifiers) { mModifiers = modifiers; }

private:
    // Converts the code's lowest `length` bytes; true when they give exactly
    // one unit, with `exact` telling whether the conversion was exact.
    bool ConvertCode(uint32_t value, int32_t length, char16_t& unit, bool& exact) const;

    int32_t mModifiers = 0;
};
