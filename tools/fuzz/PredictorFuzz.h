#pragma once
// The predictor parameters of the row filters' fuzz targets, from the
// input's first three bytes: Columns 1 to 64, Colors 1 to 33, and
// BitsPerComponent 1, 2, 4, 8 or 16 (small caps: rows stay short).
#include <cstdint>

#include "FuzzSupport.h"

namespace PredictorFuzz {

struct Params {
    int32_t columns;
    int32_t colors;
    int32_t bits;
};

inline Params Take(FuzzInput& input)
{
    static const int32_t cBits[] = {1, 2, 4, 8, 16};
    Params p;
    p.columns = 1 + input.TakeByte() % 64;
    p.colors = 1 + input.TakeByte() % 33;
    p.bits = cBits[input.TakeByte() % 5];
    return p;
}

}  // namespace PredictorFuzz
