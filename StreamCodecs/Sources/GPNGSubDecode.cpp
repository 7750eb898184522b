#include "GPNGSubDecode.h"

#include "GPNGRowPredictor.h"

GPNGSubDecode::GPNGSubDecode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowDecode(&source, false, GPNGRowPredictor::eSub, columns, colors, bitsPerComponent)
{
}

GPNGSubDecode::GPNGSubDecode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowDecode(source, true, GPNGRowPredictor::eSub, columns, colors, bitsPerComponent)
{
}
