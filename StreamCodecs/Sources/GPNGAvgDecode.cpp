#include "GPNGAvgDecode.h"

#include "GPNGRowPredictor.h"

GPNGAvgDecode::GPNGAvgDecode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowDecode(&source, false, GPNGRowPredictor::eAverage, columns, colors, bitsPerComponent)
{
}

GPNGAvgDecode::GPNGAvgDecode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowDecode(source, true, GPNGRowPredictor::eAverage, columns, colors, bitsPerComponent)
{
}
