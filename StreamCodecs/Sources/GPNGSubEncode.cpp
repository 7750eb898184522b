#include "GPNGSubEncode.h"

#include "GPNGRowPredictor.h"

GPNGSubEncode::GPNGSubEncode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowEncode(&source, false, GPNGRowPredictor::eSub, columns, colors, bitsPerComponent)
{
}

GPNGSubEncode::GPNGSubEncode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : GPNGRowEncode(source, true, GPNGRowPredictor::eSub, columns, colors, bitsPerComponent)
{
}
