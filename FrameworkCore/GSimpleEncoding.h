#pragma once
#include "GBuffer.h"
#include "GCharCode.h"
#include "GCustomEncoding.h"
#include "GDict.h"
#include "GTable.h"

// A single-byte encoding defined byte by byte with AddMapping: a glyph name
// and a UTF-16 value for each byte. Reverse look-ups (name or character to
// byte) keep the first byte that was given the name or the character.
class GSimpleEncoding : public GCustomEncoding {
public:
    static const GBuffer sSimpleDescription;

    explicit GSimpleEncoding(const GBuffer& description = sSimpleDescription);
    ~GSimpleEncoding() override;

    // Gives the byte a glyph name (when assignEmptyName is true or the name is
    // not empty) and a Unicode value (when the code is not empty).
    void AddMapping(unsigned char byte, const GBuffer& name, const GCharCode& code,
                    bool assignEmptyName);
    void AddMapping(unsigned char byte, const GBuffer& name, char16_t unit);
    void AddMapping(unsigned char byte, const GBuffer& name);
    void AddMapping(unsigned char byte, const GCharCode& code);
    void AddMapping(unsigned char byte, char16_t unit);
    bool HasMapping(unsigned char byte) const;

    using GCustomEncoding::ConvertTo;
    int32_t ConvertTo(const GBuffer& src, const GUnicodeEncoding* target,
                      GBuffer& dst) const override;
    // Only one-byte codes have glyph names.
    bool GetGlyphName(const GCharCode& code, GBuffer& name) const override;
    void GetCharCode(const GBuffer& name, GCharCode& code) const override;
    const GBuffer& GetASCIIDescription() const override;
    int32_t ConvertFromUnicode(const GBuffer& utf16, GBuffer& dst) const override;

private:
    GBuffer mDescription;
    GTable<GBuffer> mGlyphNames;
    GTable<unsigned char> mNameFlags;
    GDict<GBuffer, unsigned char> mGlyphNameIndex;
    GTable<GBuffer> mUnicodeValues;
    GDict<GCharCode, unsigned char> mUnicodeIndex;
};
