/*
 * Converts text from another encoding into this one. It first goes through UTF-16, and when that
 * is lossy or fails it maps each source character's glyph name to a code of this encoding.
 */
#include "GCustomEncoding.h"

#include "GBuffer.h"
#include "GCharCode.h"
#include "GUnicodeEncoding.h"

int32_t GCustomEncoding::ConvertFrom(const GBuffer& src, const GEncoding* srcEncoding,
                                     GBuffer& dst) const
{
    dst.Clear();
    GBuffer utf16;
    int32_t result = srcEncoding->ConvertTo(src, &GUnicodeEncoding::GetConverter(), utf16);
    if (result == 1) {
        result = ConvertFromUnicode(utf16, dst);
        if (result == 1)
            return 1;
    }
    // Lossy or failed: try the glyph names, keeping this output in case they fail too.
    GBuffer kept(dst);
    if (ConvertByGlyphNames(src, srcEncoding, dst))
        return 1;
    // If glyph names also fail, the caller gets back the output and the result of the Unicode
    // attempt.
    dst = kept;
    return result;
}

bool GCustomEncoding::ConvertByGlyphNames(const GBuffer& src, const GEncoding* srcEncoding,
                                          GBuffer& dst) const
{
    dst.Clear();
    // Text of the Unicode encoding goes unit by unit, any other byte by byte.
    const bool units = dynamic_cast<const GUnicodeEncoding*>(srcEncoding) != nullptr;
    const int32_t count = units ? src.GetLength() / 2 : src.GetLength();
    GCharCode code;
    GBuffer name;
    GCharCode target;
    for (int32_t i = 0; i < count; ++i) {
        if (units)
            code.Set(char16_t(src.GetWordAt(i)));
        else
            code.Set(static_cast<unsigned char>(src[i]));
        // One character with no glyph name, or whose name maps to no code here, fails the whole
        // conversion.
        if (!srcEncoding->GetGlyphName(code, name) || name.IsEmpty())
            return false;
        GetCharCode(name, target);
        if (target.GetLength() == 0)
            return false;
        dst.AppendByteArray(target.Get(), target.GetLength());
    }
    return true;
}
