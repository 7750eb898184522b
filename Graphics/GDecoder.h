#pragma once
#include <cstdint>

#include "GTable.h"

// Integer sample codes of bitsPerSample bits to values: code c of component
// i becomes min_i + c * (max_i - min_i) / (2^bits - 1). Bit counts are taken
// within 1 to 32.
class GDecoder {
public:
    GDecoder(const GTable<double>& decode, int32_t bitsPerSample);

    // Decodes values in place, entry i with pair i (entries beyond the
    // pairs are left as they are); returns values.
    GTable<double>& operator()(GTable<double>& values) const;
    // A code of the first component (0 without one).
    double operator()(double code) const;

    uint32_t GetMaximumCode() const { return mMaximumCode; }

private:
    GTable<double> mMin;
    GTable<double> mScale;
    uint32_t mMaximumCode;
};
