#include "GEncoding.h"

#include <cstring>

#include "GBuffer.h"
#include "GUnicodeEncoding.h"

char GEncoding::sDefaultCharacter = '@';

char GEncoding::GetDefaultCharacter() { return sDefaultCharacter; }

void GEncoding::SetDefaultCharacter(char c) { sDefaultCharacter = c; }

template <class Target>
int32_t GEncoding::ConvertThroughUnicode(const GBuffer& src, const Target* target,
                                         GBuffer& dst) const
{
    const GUnicodeEncoding& unicode = GUnicodeEncoding::GetConverter();
    GBuffer utf16;
    const int32_t toUnicode = ConvertTo(src, &unicode, utf16);
    // A failed first step leaves the output as it was.
    if (toUnicode == 4)
        return 4;
    return toUnicode | unicode.ConvertTo(utf16, target, dst);
}

int32_t GEncoding::ConvertTo(const GBuffer& src, const GPDFDocEncoding* target, GBuffer& dst) const
{
    return ConvertThroughUnicode(src, target, dst);
}

int32_t GEncoding::ConvertTo(const GBuffer& src, const GCustomEncoding* target, GBuffer& dst) const
{
    return ConvertThroughUnicode(src, target, dst);
}

int32_t GEncoding::ConvertTo(const GBuffer& src, const GWinAnsiEncoding* target, GBuffer& dst) const
{
    return ConvertThroughUnicode(src, target, dst);
}

int32_t GEncoding::ConvertTo(const GBuffer& src, const GASCIIEncoding* target, GBuffer& dst) const
{
    return ConvertThroughUnicode(src, target, dst);
}

int32_t GEncoding::ConvertTo(const GBuffer& src, const GMacRomanEncoding* target, GBuffer& dst) const
{
    return ConvertThroughUnicode(src, target, dst);
}

bool GEncoding::IsOfType(const GBuffer& description) const
{
    return GetASCIIDescription() == description;
}

void GEncoding::Normalize(GBuffer&) const {}

bool GEncoding::IsLeadByte(unsigned char) const
{
    return false;
}

int32_t GEncoding::GetLength(const unsigned char* text) const
{
    return text ? int32_t(std::strlen(reinterpret_cast<const char*>(text))) : 0;
}
