#pragma once
#include <cstdint>

#include "GEncoding.h"
#include "GSharedObject.h"

// "UTF-8Encoding": UTF-8 over the Basic Multilingual Plane. Each UTF-16 unit
// is written as one to three bytes, surrogates one by one; the decoder takes
// one- to three-byte forms (overlong ones too) and reports four-byte forms as
// failures.
class GUTF8Encoding : public GEncoding {
public:
    GUTF8Encoding();

    static GUTF8Encoding* GetInstance();
    static void SetInstance(GUTF8Encoding* encoding);

    using GEncoding::ConvertTo;
    int32_t ConvertFrom(const GBuffer& src, const GEncoding* srcEncoding,
                        GBuffer& dst) const override;
    int32_t ConvertTo(const GBuffer& src, const GUnicodeEncoding* target,
                      GBuffer& dst) const override;
    // The glyph name of the single character the code's bytes decode to.
    bool GetGlyphName(const GCharCode& code, GBuffer& name) const override;
    // The UTF-8 bytes of the name's character.
    void GetCharCode(const GBuffer& name, GCharCode& code) const override;
    const GBuffer& GetASCIIDescription() const override;

    // Decodes the character at in[at] as ConvertTo does: its unit, and the
    // number of bytes it takes (1 to 3), or 0 for a sequence that ConvertTo
    // fails on.
    static int32_t DecodeUnit(const unsigned char* in, int32_t count, int32_t at, char16_t& unit)
    {
        const unsigned char lead = in[at];
        if (lead < 0x80) {
            unit = lead;
            return 1;
        }
        if (lead >= 0xE0 && lead <= 0xEF) {
            if (count - at < 3 || (in[at + 1] & 0xC0) != 0x80 || (in[at + 2] & 0xC0) != 0x80)
                return 0;
            unit = char16_t(((lead & 0x0F) << 12) | ((in[at + 1] & 0x3F) << 6) | (in[at + 2] & 0x3F));
            return 3;
        }
        if (lead >= 0xC0 && lead <= 0xDF) {
            if (count - at < 2 || (in[at + 1] & 0xC0) != 0x80)
                return 0;
            unit = char16_t(((lead & 0x1F) << 6) | (in[at + 1] & 0x3F));
            return 2;
        }
        // A stray follower, or the lead of a four-byte or longer form.
        return 0;
    }

    static const GBuffer sASCIIDescription;

private:
    ~GUTF8Encoding() override;

    static GSharedObject<GUTF8Encoding> sUTF8Encoding;
};
