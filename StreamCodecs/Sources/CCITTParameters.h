#pragma once
// What the PDF fax parameters select of the codec.
#include <cstdint>

#include "GFaxCodec.h"

namespace CCITTParameters {

inline GFaxCodec::Scheme Scheme(int32_t k)
{
    return k < 0 ? GFaxCodec::eGroup4 : GFaxCodec::eGroup3;
}

inline int32_t Mode(bool endOfLine, bool endOfBlock)
{
    return (endOfLine ? 0 : GFaxCodec::eNoEndOfLine) | (endOfBlock ? 0 : GFaxCodec::eNoEndOfData);
}

inline int32_t Options(int32_t k, bool encodedByteAlign)
{
    return (encodedByteAlign ? GFaxCodec::eFillBits : 0) | (k > 0 ? GFaxCodec::eTwoDimensional : 0);
}

}  // namespace CCITTParameters
