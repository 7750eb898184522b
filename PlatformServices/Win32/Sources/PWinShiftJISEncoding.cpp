#include "PWinShiftJISEncoding.h"

namespace {

// Borrowed: the name built at load takes nothing from the allocator.
GBuffer StaticName(const char* text)
{
    GBuffer name;
    name.SetFromStatic(text);
    return name;
}

}  // namespace

const GBuffer PWinShiftJISEncoding::sShiftJISDescription = StaticName("ShiftJISEncoding");

PWinShiftJISEncoding::PWinShiftJISEncoding() : PWinPlatformEncoding(932) {}

PWinShiftJISEncoding::~PWinShiftJISEncoding() = default;

const GBuffer& PWinShiftJISEncoding::GetASCIIDescription() const
{
    return sShiftJISDescription;
}
