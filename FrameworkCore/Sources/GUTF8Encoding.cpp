/*
 * Converts between UTF-8 bytes and UTF-16 units, one unit at a time and with no surrogate pairing.
 * ConvertTo decodes the bytes through DecodeUnit straight into UTF-16. ConvertFrom first brings
 * any source text to UTF-16 with the Unicode converter, then writes each unit as one to three
 * bytes. Glyph names and char codes pass through the same UTF-16 form and the Unicode converter's
 * glyph tables. Results follow the converters' codes: 1 exact, 2 passed on or for a zero byte, 4
 * stopped at a sequence DecodeUnit cannot read.
 */
#include "GUTF8Encoding.h"

#include "GBuffer.h"
#include "GCharCode.h"
#include "GUnicodeEncoding.h"

namespace {

// Writes one UTF-16 unit as UTF-8 of one, two or three bytes, and a surrogate unit on its own as
// three bytes; for U+00E9, 0xC0|3 gives 0xC3 and 0x80|0x29 gives 0xA9.
void AppendUTF8(char16_t unit, GBuffer& dst)
{
    if (unit < 0x80) {
        dst += static_cast<unsigned char>(unit);
    } else if (unit < 0x800) {
        dst += static_cast<unsigned char>(0xC0 | (unit >> 6));
        dst += static_cast<unsigned char>(0x80 | (unit & 0x3F));
    } else {
        dst += static_cast<unsigned char>(0xE0 | (unit >> 12));
        dst += static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
        dst += static_cast<unsigned char>(0x80 | (unit & 0x3F));
    }
}

}  // namespace

GUTF8Encoding::GUTF8Encoding() = default;

GUTF8Encoding::~GUTF8Encoding() = default;

GUTF8Encoding* GUTF8Encoding::GetInstance() { return sUTF8Encoding.Get(); }

void GUTF8Encoding::SetInstance(GUTF8Encoding* encoding) { sUTF8Encoding = encoding; }

int32_t GUTF8Encoding::ConvertFrom(const GBuffer& src, const GEncoding* srcEncoding,
                                   GBuffer& dst) const
{
    dst.Clear();
    GBuffer utf16;
    // Any result other than 1 or 2 is passed back with dst left empty.
    const int32_t result = srcEncoding->ConvertTo(src, &GUnicodeEncoding::GetConverter(), utf16);
    if (result != 1 && result != 2)
        return result;
    const int32_t units = utf16.GetLength() / 2;
    // Reserves one byte per unit, the size when every unit is below 0x80.
    dst.Allocate(units);
    for (int32_t i = 0; i < units; ++i)
        AppendUTF8(char16_t(utf16.GetWordAt(i)), dst);
    return result;
}

int32_t GUTF8Encoding::ConvertTo(const GBuffer& src, const GUnicodeEncoding*, GBuffer& dst) const
{
    const unsigned char* in = static_cast<const unsigned char*>(src.GetRawData());
    const int32_t count = src.GetLength();
    dst.Clear();
    dst.Allocate(2 * count);
    if (count == 0)
        return 1;
    // Every byte gives at most one unit: the units go straight into the block.
    auto* out = reinterpret_cast<char16_t*>(dst.GetWritePtr());
    int32_t units = 0;
    int32_t result = 1;
    for (int32_t i = 0; i < count;) {
        char16_t unit;
        // DecodeUnit reads the sequence at i as one unit and returns the bytes it used, or 0 where
        // it cannot decode.
        const int32_t used = DecodeUnit(in, count, i, unit);
        if (used == 0) {
            // What was decoded before the fault stays.
            dst.SetLength(2 * units);
            return 4;
        }
        // Only a zero byte counts, not an overlong form of zero.
        if (used == 1 && unit == 0)
            result = 2;
        out[units++] = unit;
        i += used;
    }
    dst.SetLength(2 * units);
    return result;
}

bool GUTF8Encoding::GetGlyphName(const GCharCode& code, GBuffer& name) const
{
    name.Clear();
    GBuffer bytes, utf16;
    code.Get(bytes);
    // Only an exact conversion (result 1) gets a glyph name, so a zero byte or an undecodable
    // sequence gives none.
    if (ConvertTo(bytes, &GUnicodeEncoding::GetConverter(), utf16) != 1)
        return false;
    GCharCode unitCode;
    unitCode.SetUnicode(utf16);
    return GUnicodeEncoding::GetConverter().GetGlyphName(unitCode, name);
}

void GUTF8Encoding::GetCharCode(const GBuffer& name, GCharCode& code) const
{
    GCharCode unitCode;
    GUnicodeEncoding::GetConverter().GetCharCode(name, unitCode);
    code.Clear();
    // Only a code of one unit, two bytes, is written out as UTF-8; any other length leaves code
    // empty.
    if (unitCode.GetLength() != 2)
        return;
    GBuffer bytes;
    AppendUTF8(char16_t(uint32_t(unitCode)), bytes);
    code.Set(bytes);
}

const GBuffer& GUTF8Encoding::GetASCIIDescription() const { return sASCIIDescription; }
