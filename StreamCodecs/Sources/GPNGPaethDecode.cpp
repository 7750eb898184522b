#include "GPNGPaethDecode.h"

#include "GPNGRowPredictor.h"

GPNGPaethDecode::GPNGPaethDecode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowDecode(&source, false, GPNGRowPredictor::ePaeth, columns, colors, bitsPerComponent)
{
}

GPNGPaethDecode::GPNGPaethDecode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowDecode(source, true, GPNGRowPredictor::ePaeth, columns, colors, bitsPerComponent)
{
}
