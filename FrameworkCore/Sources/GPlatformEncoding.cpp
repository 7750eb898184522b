#include "GPlatformEncoding.h"

#include "GBuffer.h"
#include "GCharCode.h"
#include "GPlatformEncodingFactory.h"
#include "GUnicodeEncoding.h"

namespace {

// The fewest bytes that hold the value (at least one).
int32_t MinimalLength(uint32_t value)
{
    if (value > 0xFFFFFF)
        return 4;
    if (value & 0xFF0000)
        return 3;
    if (value & 0xFF00)
        return 2;
    return 1;
}

}  // namespace

GPlatformEncoding* GPlatformEncoding::GetInstance()
{
    GPlatformEncodingFactory* factory = GPlatformEncodingFactory::GetInstance();
    return factory ? factory->GetSystemEncoding() : nullptr;
}

bool GPlatformEncoding::ConvertCode(uint32_t value, int32_t length, char16_t& unit,
                                    bool& exact) const
{
    const GCharCode code(value, length);
    GBuffer bytes;
    code.Get(bytes);
    GBuffer utf16;
    exact = ConvertTo(bytes, GUnicodeEncoding::GetInstance(), utf16) == 1;
    if (utf16.GetLength() != 2)
        return false;
    unit = utf16.GetWordAt(0);
    return true;
}

// A code of a multi-byte code page may come with leading zero bytes: the
// longest reading that is one exact character wins, and the shortest one is
// still taken when it gives one character at all.
bool GPlatformEncoding::GetGlyphName(const GCharCode& code, GBuffer& name) const
{
    name.Clear();
    GUnicodeEncoding* unicode = GUnicodeEncoding::GetInstance();
    if (code.GetLength() == 0 || !unicode)
        return false;
    const uint32_t value = code;
    const int32_t minimal = MinimalLength(value);
    char16_t unit = 0;
    bool found = false;
    for (int32_t length = 4; length >= minimal && !found; --length) {
        bool exact = false;
        found = ConvertCode(value, length, unit, exact) && exact;
    }
    if (!found) {
        bool exact = false;
        if (!ConvertCode(value, minimal, unit, exact))
            return false;
    }
    return unicode->GetGlyphName(GCharCode(unit), name);
}

void GPlatformEncoding::GetCharCode(const GBuffer& name, GCharCode& code) const
{
    code.Clear();
    GUnicodeEncoding* unicode = GUnicodeEncoding::GetInstance();
    if (!unicode)
        return;
    GCharCode unitCode;
    unicode->GetCharCode(name, unitCode);
    if (unitCode.GetLength() != 2)
        return;
    GBuffer utf16;
    unitCode.GetUnicode(utf16);
    GBuffer bytes;
    if (ConvertFromUnicode(utf16, bytes) == 1)
        code.Set(bytes);
}
