/*
 * Maps each of the 256 byte values to an optional glyph name and an optional Unicode value, with
 * reverse indexes from name and from code back to a byte. All AddMapping overloads funnel into the
 * four-argument form, which fills the per-byte tables and indexes the first byte seen for each
 * name or code. ConvertTo and ConvertFromUnicode translate through these tables, substituting the
 * default character for anything unmapped and returning 2 in that case, 1 otherwise.
 */
#include "GSimpleEncoding.h"

#include "GByteOrder.h"

// Pre-fills all 256 slots so any byte indexes directly; an unset slot has an empty name, flag 0
// and an empty Unicode value.
GSimpleEncoding::GSimpleEncoding(const GBuffer& description) : mDescription(description)
{
    const GBuffer empty;
    mGlyphNames.SetAllocation(256);
    mNameFlags.SetAllocation(256);
    mUnicodeValues.SetAllocation(256);
    for (int b = 0; b < 256; ++b) {
        mGlyphNames.Append(empty);
        mNameFlags.Append(0);
        mUnicodeValues.Append(empty);
    }
}

GSimpleEncoding::~GSimpleEncoding() = default;

void GSimpleEncoding::AddMapping(unsigned char byte, const GBuffer& name, const GCharCode& code,
                                 bool assignEmptyName)
{
    // The flag, not the name, marks a slot as named, so assignEmptyName lets an empty name count
    // as a mapping.
    if (assignEmptyName || !name.IsEmpty()) {
        mGlyphNames[byte] = name;
        mNameFlags[byte] = 1;
        // Only the first byte given a name stays in the reverse index; a later duplicate does not
        // replace it.
        if (mGlyphNameIndex.Lookup(name) == nullptr)
            mGlyphNameIndex.Set(name, byte);
    }
    if (code.GetLength() != 0) {
        code.GetUnicode(mUnicodeValues[byte]);
        if (mUnicodeIndex.Lookup(code) == nullptr)
            mUnicodeIndex.Set(code, byte);
    }
}

void GSimpleEncoding::AddMapping(unsigned char byte, const GBuffer& name, char16_t unit)
{
    AddMapping(byte, name, GCharCode(unit), false);
}

void GSimpleEncoding::AddMapping(unsigned char byte, const GBuffer& name)
{
    AddMapping(byte, name, GCharCode(), false);
}

void GSimpleEncoding::AddMapping(unsigned char byte, const GCharCode& code)
{
    AddMapping(byte, GBuffer(), code, false);
}

void GSimpleEncoding::AddMapping(unsigned char byte, char16_t unit)
{
    AddMapping(byte, GBuffer(), GCharCode(unit), false);
}

bool GSimpleEncoding::HasMapping(unsigned char byte) const
{
    return mNameFlags[byte] != 0 || !mUnicodeValues[byte].IsEmpty();
}

// With a three-byte input where one byte is unmapped, dst holds two mapped values and the default
// character, and the result is 2.
int32_t GSimpleEncoding::ConvertTo(const GBuffer& src, const GUnicodeEncoding*, GBuffer& dst) const
{
    const int32_t count = src.GetLength();
    dst.Clear();
    dst.Allocate(2 * count);
    int32_t result = 1;
    for (int32_t i = 0; i < count; ++i) {
        const GBuffer& value = mUnicodeValues[static_cast<unsigned char>(src[i])];
        if (value.IsEmpty()) {
            dst += char16_t(GetDefaultCharacter());
            result = 2;
        } else {
            dst += value;
        }
    }
    return result;
}

// The unit count is the byte length halved, so an odd trailing byte is ignored.
int32_t GSimpleEncoding::ConvertFromUnicode(const GBuffer& utf16, GBuffer& dst) const
{
    const int32_t units = utf16.GetLength() / 2;
    dst.Clear();
    dst.Allocate(units);
    int32_t result = 1;
    GCharCode code;
    for (int32_t i = 0; i < units; ++i) {
        code.Set(char16_t(utf16.GetWordAt(i)));
        if (const unsigned char* byte = mUnicodeIndex.Lookup(code)) {
            dst += *byte;
        } else {
            dst += static_cast<unsigned char>(GetDefaultCharacter());
            result = 2;
        }
    }
    return result;
}

bool GSimpleEncoding::GetGlyphName(const GCharCode& code, GBuffer& name) const
{
    name.Clear();
    // Only a single-unit code is taken as a byte index.
    if (code.GetLength() != 1 || mNameFlags[code.Get()[0]] == 0)
        return false;
    name = mGlyphNames[code.Get()[0]];
    return true;
}

void GSimpleEncoding::GetCharCode(const GBuffer& name, GCharCode& code) const
{
    code.Clear();
    if (const unsigned char* byte = mGlyphNameIndex.Lookup(name))
        code.Set(*byte);
}

const GBuffer& GSimpleEncoding::GetASCIIDescription() const { return mDescription; }
