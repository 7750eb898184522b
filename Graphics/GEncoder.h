#pragma once
#include <cstdint>

#include "GTable.h"

// Values to integer codes of bitsPerSample bits: (value - min_i) * (2^bits - 1)
// / (max_i - min_i), truncated toward zero to 64 bits of which the low 32
// are the code. Nothing is clamped, so a value just below the minimum wraps
// to a large code. NaN gives 0 and values beyond the 64-bit range saturate
// first. Bit counts are taken within 1 to 32.
class GEncoder {
public:
    GEncoder(const GTable<double>& range, uint32_t bitsPerSample);

    // The code of a value of the first component (0 without one).
    uint32_t operator()(double value) const;
    // codes gets one code per pair, from values at the same positions.
    GTable<uint32_t>& operator()(const GTable<double>& values, GTable<uint32_t>& codes) const;

    uint32_t GetMaximumCode() const { return mMaximumCode; }

private:
    uint32_t Encode(int32_t component, double value) const;

    GTable<double> mFactor;
    GTable<double> mMin;
    uint32_t mMaximumCode;
};
