#include "GPNGAvgEncode.h"

#include "GPNGRowPredictor.h"

GPNGAvgEncode::GPNGAvgEncode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowEncode(&source, false, GPNGRowPredictor::eAverage, columns, colors, bitsPerComponent)
{
}

GPNGAvgEncode::GPNGAvgEncode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowEncode(source, true, GPNGRowPredictor::eAverage, columns, colors, bitsPerComponent)
{
}
