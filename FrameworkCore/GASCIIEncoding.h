#pragma once
#include "GEncoding.h"
#include "GSharedObject.h"

// "ASCIIEncoding": 7-bit text. Bytes 0x07 to 0x7F are characters; the others
// have none. Conversions into it go through the Unicode encoding's table.
class GASCIIEncoding : public GEncoding {
public:
    GASCIIEncoding();

    static GASCIIEncoding* GetInstance();
    static void SetInstance(GASCIIEncoding* encoding);

    using GEncoding::ConvertTo;
    int32_t ConvertFrom(const GBuffer& src, const GEncoding* srcEncoding,
                        GBuffer& dst) const override;
    int32_t ConvertTo(const GBuffer& src, const GUnicodeEncoding* target,
                      GBuffer& dst) const override;
    bool GetGlyphName(const GCharCode& code, GBuffer& name) const override;
    void GetCharCode(const GBuffer& name, GCharCode& code) const override;
    const GBuffer& GetASCIIDescription() const override;

    static const GBuffer sASCIIDescription;

private:
    ~GASCIIEncoding() override;

    static GSharedObject<GASCIIEncoding> sTheASCIIEncoding;
};
