#include "GEncoding.h"

#include <cstring>
#include <typeinfo>

#include "GASCIIEncoding.h"
#include "GBuffer.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"

char GEncoding::sDefaultCharacter = '@';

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

GEncoding::ByteForm GEncoding::FindByteForm() const
{
    // The class itself, not one derived from it, which could convert otherwise.
    ByteForm form;
    if (typeid(*this) == typeid(GUTF8Encoding))
        form = ByteForm::cUTF8;
    else if (typeid(*this) == typeid(GASCIIEncoding))
        form = ByteForm::cASCII;
    else
        form = FindASCIICompatible() ? ByteForm::cPrintableASCII : ByteForm::cConverted;
    // Finding out twice on two threads finds the same.
    mByteForm.store(static_cast<signed char>(form), std::memory_order_relaxed);
    return form;
}

bool GEncoding::FindASCIICompatible() const
{
    enum { cFirst = 0x20, cCount = 0x7F - 0x20 };
    unsigned char bytes[cCount];
    char16_t units[cCount];
    for (int i = 0; i < cCount; ++i) {
        bytes[i] = static_cast<unsigned char>(cFirst + i);
        units[i] = char16_t(cFirst + i);
    }
    const GBuffer widened(reinterpret_cast<const unsigned char*>(units), 2 * cCount);
    const GUnicodeEncoding& unicode = GUnicodeEncoding::GetConverter();
    GBuffer toUnicode;
    if (ConvertTo(GBuffer(bytes, cCount), &unicode, toUnicode) != 1 || !(toUnicode == widened))
        return false;
    // One byte at a time too, so that no byte depends on those before it.
    for (int i = 0; i < cCount; ++i) {
        if (ConvertTo(GBuffer(bytes + i, 1), &unicode, toUnicode) != 1 || toUnicode.GetLength() != 2 ||
            toUnicode.GetWordAt(0) != units[i])
            return false;
    }
    return true;
}
