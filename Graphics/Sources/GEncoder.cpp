/*
 * Maps doubles to unsigned integer codes per component. Each (min, max) pair in the range table
 * gives an offset and a factor that stretch max - min onto the maximum code; a trailing unpaired
 * entry is ignored.
 */
#include "GEncoder.h"

#include <cmath>

#include "GSampleCodeBits.h"

GEncoder::GEncoder(const GTable<double>& range, uint32_t bitsPerSample)
    : mMaximumCode(GSampleMaximumCode(bitsPerSample))
{
    for (int32_t i = 0; i + 1 < range.GetCount(); i += 2) {
        mFactor.Append(double(mMaximumCode) / (range[i + 1] - range[i]));
        mMin.Append(range[i]);
    }
}

uint32_t GEncoder::Encode(int32_t component, double value) const
{
    const double scaled = std::trunc((value - mMin[component]) * mFactor[component]);
    int64_t code = 0;
    if (std::isnan(scaled))
        code = 0;
    else if (scaled >= 9223372036854775807.0)
        code = INT64_MAX;
    else if (scaled <= -9223372036854775808.0)
        code = INT64_MIN;
    else
        code = int64_t(scaled);
    // Saturating first keeps the double-to-int64 conversion defined; the result keeps the low 32
    // bits of the code.
    return uint32_t(uint64_t(code));
}

uint32_t GEncoder::operator()(double value) const
{
    return mMin.GetCount() > 0 ? Encode(0, value) : 0;
}

GTable<uint32_t>& GEncoder::operator()(const GTable<double>& values, GTable<uint32_t>& codes) const
{
    codes.RemoveAll();
    for (int32_t i = 0; i < mMin.GetCount() && i < values.GetCount(); ++i)
        codes.Append(Encode(i, values[i]));
    return codes;
}
