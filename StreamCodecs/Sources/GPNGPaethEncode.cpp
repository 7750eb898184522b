#include "GPNGPaethEncode.h"

#include "GPNGRowPredictor.h"

GPNGPaethEncode::GPNGPaethEncode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowEncode(&source, false, GPNGRowPredictor::ePaeth, columns, colors, bitsPerComponent)
{
}

GPNGPaethEncode::GPNGPaethEncode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowEncode(source, true, GPNGRowPredictor::ePaeth, columns, colors, bitsPerComponent)
{
}
