#include "GASCIIEncoding.h"

#include "GBuffer.h"
#include "GCharCode.h"
#include "GEncodingTables.h"
#include "GUnicodeEncoding.h"

GASCIIEncoding::GASCIIEncoding() = default;

GASCIIEncoding::~GASCIIEncoding() = default;

GASCIIEncoding* GASCIIEncoding::GetInstance() { return sTheASCIIEncoding.Get(); }

void GASCIIEncoding::SetInstance(GASCIIEncoding* encoding) { sTheASCIIEncoding = encoding; }

int32_t GASCIIEncoding::ConvertFrom(const GBuffer& src, const GEncoding* srcEncoding,
                                    GBuffer& dst) const
{
    return srcEncoding->ConvertTo(src, this, dst);
}

int32_t GASCIIEncoding::ConvertTo(const GBuffer& src, const GUnicodeEncoding*, GBuffer& dst) const
{
    const int32_t count = src.GetLength();
    dst.Clear();
    dst.Allocate(2 * count);
    int32_t result = 1;
    for (int32_t i = 0; i < count; ++i) {
        const char16_t unit = cASCIIUnicodeTable[static_cast<unsigned char>(src[i])];
        if (unit == 0) {
            dst += char16_t(GetDefaultCharacter());
            result = 2;
        } else {
            dst += unit;
        }
    }
    return result;
}

bool GASCIIEncoding::GetGlyphName(const GCharCode& code, GBuffer& name) const
{
    name.Clear();
    if (code.GetLength() != 1)
        return false;
    const char16_t unit = cASCIIUnicodeTable[code.Get()[0]];
    if (unit == 0)
        return false;
    return GUnicodeEncoding::GetConverter().GetGlyphName(GCharCode(unit), name);
}

void GASCIIEncoding::GetCharCode(const GBuffer& name, GCharCode& code) const
{
    const GUnicodeEncoding& unicode = GUnicodeEncoding::GetConverter();
    GCharCode unitCode;
    unicode.GetCharCode(name, unitCode);
    code.Clear();
    if (unitCode.GetLength() != 2)
        return;
    GBuffer utf16, ascii;
    unitCode.GetUnicode(utf16);
    if (unicode.ConvertTo(utf16, this, ascii) == 1)
        code.Set(static_cast<unsigned char>(ascii[0]));
}

const GBuffer& GASCIIEncoding::GetASCIIDescription() const { return sASCIIDescription; }
