#pragma once
#include <cstdint>

#include "GPNGRowEncode.h"

// PNG predictor 4 (Paeth) applied to every row, each written as the tag 4
// and its filtered bytes: subtracts from each byte the Paeth choice among its left, upper and upper-left neighbours, modulo 256 (see GPNGRowEncode).
// Rows are (columns x colors x bits - 1) / 8 + 1 bytes long, and a pixel's
// neighbour lies (colors x bits - 1) / 8 + 1 bytes to its left. The reference
// form borrows the source, the pointer form owns it.
class GPNGPaethEncode : public GPNGRowEncode {
public:
    GPNGPaethEncode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
    GPNGPaethEncode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
};
