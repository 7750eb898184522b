#pragma once
#include <cstdint>

#include "GPNGRowDecode.h"

// PNG predictor 1 (Sub) undone on rows tagged 1: adds to each byte the byte one pixel to its left (see
// GPNGRowDecode). A row with another tag throws GSimpleException 2457.
// Rows are (columns x colors x bits - 1) / 8 + 1 bytes long, and a pixel's
// neighbour lies (colors x bits - 1) / 8 + 1 bytes to its left. The reference
// form borrows the source, the pointer form owns it.
class GPNGSubDecode : public GPNGRowDecode {
public:
    GPNGSubDecode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
    GPNGSubDecode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
};
