#pragma once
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

    static const GBuffer sASCIIDescription;

private:
    ~GUTF8Encoding() override;

    static GSharedObject<GUTF8Encoding> sUTF8Encoding;
};
