#pragma once
#include <cstdint>

#include "GPNGRowDecode.h"

// PNG predictor 3 (Avg) undone on rows tagged 3: adds to each byte the mean of its left and upper neighbours, rounded down (see
// GPNGRowDecode). A row with another tag throws GSimpleException 2457.
// Rows are (columns x colors x bits - 1) / 8 + 1 bytes long, and a pixel's
// neighbour lies (colors x bits - 1) / 8 + 1 bytes to its left. The reference
// form borrows the source, the pointer form owns it.
class GPNGAvgDecode : public GPNGRowDecode {
public:
    GPNGAvgDecode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
    GPNGAvgDecode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
};
