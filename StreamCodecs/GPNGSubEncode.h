#pragma once
#include <cstdint>

#include "GPNGRowEncode.h"

// PNG predictor 1 (Sub) applied to every row, each written as the tag 1
// and its filtered bytes: subtracts from each byte the byte one pixel to its left, modulo 256 (see GPNGRowEncode).
// Rows are (columns x colors x bits - 1) / 8 + 1 bytes long, and a pixel's
// neighbour lies (colors x bits - 1) / 8 + 1 bytes to its left. The reference
// form borrows the source, the pointer form owns it.
class GPNGSubEncode : public GPNGRowEncode {
public:
    GPNGSubEncode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
    GPNGSubEncode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
};
