/*
 * Maps integer sample codes linearly onto each component's decode interval: code 0 gives the
 * interval's first value and the maximum code its second; a trailing unpaired entry is ignored.
 */
#include "GDecoder.h"

#include "GSampleCodeBits.h"

GDecoder::GDecoder(const GTable<double>& decode, int32_t bitsPerSample) : mMaximumCode(GSampleMaximumCode(bitsPerSample))
{
    for (int32_t i = 0; i + 1 < decode.GetCount(); i += 2) {
        mMin.Append(decode[i]);
        mScale.Append((decode[i + 1] - decode[i]) / double(mMaximumCode));
    }
}

GTable<double>& GDecoder::operator()(GTable<double>& values) const
{
    // Values beyond the number of decode pairs stay as codes.
    for (int32_t i = 0; i < values.GetCount() && i < mMin.GetCount(); ++i)
        values[i] = mScale[i] * values[i] + mMin[i];
    return values;
}

double GDecoder::operator()(double code) const
{
    return mMin.GetCount() > 0 ? mScale[0] * code + mMin[0] : 0;
}
