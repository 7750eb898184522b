#pragma once
#include <cstdint>

#include "GPNGRowEncode.h"

// PNG predictor 2 (Up) applied to every row, each written as the tag 2
// and its filtered bytes: subtracts from each byte the byte above it in the previous row, modulo 256 (see GPNGRowEncode).
// Rows are (columns x colors x bits - 1) / 8 + 1 bytes long, and a pixel's
// neighbour lies (colors x bits - 1) / 8 + 1 bytes to its left. The reference
// form borrows the source, the pointer form owns it.
class GPNGUpEncode : public GPNGRowEncode {
public:
    GPNGUpEncode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
    GPNGUpEncode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
};
