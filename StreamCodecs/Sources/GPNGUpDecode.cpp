#include "GPNGUpDecode.h"

#include "GPNGRowPredictor.h"

GPNGUpDecode::GPNGUpDecode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowDecode(&source, false, GPNGRowPredictor::eUp, columns, colors, bitsPerComponent)
{
}

GPNGUpDecode::GPNGUpDecode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowDecode(source, true, GPNGRowPredictor::eUp, columns, colors, bitsPerComponent)
{
}
