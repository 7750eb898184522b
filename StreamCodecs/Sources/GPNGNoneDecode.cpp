#include "GPNGNoneDecode.h"

#include "GPNGRowPredictor.h"

GPNGNoneDecode::GPNGNoneDecode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowDecode(&source, false, GPNGRowPredictor::eNone, columns, colors, bitsPerComponent)
{
}

GPNGNoneDecode::GPNGNoneDecode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowDecode(source, true, GPNGRowPredictor::eNone, columns, colors, bitsPerComponent)
{
}
