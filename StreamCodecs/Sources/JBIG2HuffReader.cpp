#include "JBIG2HuffReader.h"

bool JBIG2HuffReader::Load()
{
    const int b = mReader ? mReader->ReadByte() : -1;
    if (b < 0) {
        mOut = true;
        return false;
    }
    mByte = uint32_t(b);
    mBits = 8;
    return true;
}

bool JBIG2HuffReader::ReadBits(int n, uint32_t& value)
{
    uint64_t v = 0;
    while (n > 0) {
        if (mBits == 0 && !Load())
            return false;
        // As many bits of the current byte as are wanted at once.
        const int take = n < mBits ? n : mBits;
        mBits -= take;
        v = (v << take) | ((mByte >> mBits) & ((1u << take) - 1));
        n -= take;
    }
    value = uint32_t(v);
    return true;
}
