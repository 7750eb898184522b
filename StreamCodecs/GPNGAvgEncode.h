#pragma once
#include <cstdint>

#include "GPNGRowEncode.h"

// PNG predictor 3 (Avg) applied to every row, each written as the tag 3
// and its filtered bytes: subtracts from each byte the mean of its left and upper neighbours, rounded down, modulo 256 (see GPNGRowEncode).
// Rows are (columns x colors x bits - 1) / 8 + 1 bytes long, and a pixel's
// neighbour lies (colors x bits - 1) / 8 + 1 bytes to its left. The reference
// form borrows the source, the pointer form owns it.
class GPNGAvgEncode : public GPNGRowEncode {
public:
    GPNGAvgEncode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
    GPNGAvgEncode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
};
