#pragma once
#include <cstdint>

#include "GPNGRowDecode.h"

// PNG predictor 4 (Paeth) undone on rows tagged 4: adds to each byte the Paeth choice among its left, upper and upper-left neighbours (see
// GPNGRowDecode). A row with another tag throws GSimpleException 2457.
// Rows are (columns x colors x bits - 1) / 8 + 1 bytes long, and a pixel's
// neighbour lies (colors x bits - 1) / 8 + 1 bytes to its left. The reference
// form borrows the source, the pointer form owns it.
class GPNGPaethDecode : public GPNGRowDecode {
public:
    GPNGPaethDecode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
    GPNGPaethDecode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
};
