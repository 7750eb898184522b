/*
 * The Windows platform encoding for code page 932, with its own ASCII description.
 */
#include "PWinShiftJISEncoding.h"

PWinShiftJISEncoding::PWinShiftJISEncoding() : PWinPlatformEncoding(932) {}

PWinShiftJISEncoding::~PWinShiftJISEncoding() = default;

const GBuffer& PWinShiftJISEncoding::GetASCIIDescription() const
{
    return sShiftJISDescription;
}
