#pragma once
#include <cstdint>

#include "GPNGRowEncode.h"

// PNG predictor 0 (None): every row written as the tag 0 and its bytes
// unchanged (see GPNGRowEncode).
// Rows are (columns x colors x bits - 1) / 8 + 1 bytes long, and a pixel's
// neighbour lies (colors x bits - 1) / 8 + 1 bytes to its left. The reference
// form borrows the source, the pointer form owns it.
class GPNGNoneEncode : public GPNGRowEncode {
public:
    GPNGNoneEncode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
    GPNGNoneEncode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
};
