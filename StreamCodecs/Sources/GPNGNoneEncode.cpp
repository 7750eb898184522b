#include "GPNGNoneEncode.h"

#include "GPNGRowPredictor.h"

GPNGNoneEncode::GPNGNoneEncode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowEncode(&source, false, GPNGRowPredictor::eNone, columns, colors, bitsPerComponent)
{
}

GPNGNoneEncode::GPNGNoneEncode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowEncode(source, true, GPNGRowPredictor::eNone, columns, colors, bitsPerComponent)
{
}
