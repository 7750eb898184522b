#include "GPNGUpEncode.h"

#include "GPNGRowPredictor.h"

GPNGUpEncode::GPNGUpEncode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowEncode(&source, false, GPNGRowPredictor::eUp, columns, colors, bitsPerComponent)
{
}

GPNGUpEncode::GPNGUpEncode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowEncode(source, true, GPNGRowPredictor::eUp, columns, colors, bitsPerComponent)
{
}
