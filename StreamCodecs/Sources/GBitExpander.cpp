#include "GBitExpander.h"

#include <algorithm>
#include <limits>

#include "GImageRowLimit.h"

GBitExpander::GBitExpander(GInStream& source, int32_t bitsPerSample)
    : mSource(&source), mBitsPerSample(bitsPerSample), mOwnsSource(false), mSamplesPerByte(1), mFirstSampleMask(0xFF)
{
    CommonConstructor();
}

GBitExpander::GBitExpander(GInStream* source, int32_t bitsPerSample)
    : mSource(source), mBitsPerSample(bitsPerSample), mOwnsSource(true), mSamplesPerByte(1), mFirstSampleMask(0xFF)
{
    CommonConstructor();
}

GBitExpander::GBitExpander(const GBitExpander& other)
    : GInStream(other), mSource(other.mSource->CreateClone()), mBitsPerSample(other.mBitsPerSample),
      mOwnsSource(true), mSamplesPerByte(other.mSamplesPerByte), mSurplus(other.mSurplus),
      mFirstSampleMask(other.mFirstSampleMask)
{
}

GBitExpander::~GBitExpander()
{
    if (mOwnsSource)
        delete mSource;
}

void GBitExpander::CommonConstructor()
{
    const int32_t bits = mBitsPerSample;
    if (bits < 1 || (bits < 8 && bits != 1 && bits != 2 && bits != 4)) {
        if (mOwnsSource)
            delete mSource;
        mOwnsSource = false;
        GImageRowLimit::ThrowInvalid();
    }
    if (bits < 8) {
        mSamplesPerByte = 8 / bits;
        mFirstSampleMask = static_cast<unsigned char>(((1u << bits) - 1) << (8 - bits));
    }
}

GInStream* GBitExpander::CreateClone() const
{
    GBitExpander* clone = new GBitExpander(*this);
    if (!clone->mSource) {
        delete clone;
        return nullptr;
    }
    return clone;
}

void GBitExpander::Unpack(const GBuffer& packed, GBuffer& out) const
{
    const int32_t n = packed.GetLength();
    const int32_t at = out.GetLength();
    out.SetLength(at + n * mSamplesPerByte);
    const unsigned char* in = packed.GetPtr();
    unsigned char* o = out.GetWritePtr() + at;
    const int bits = mBitsPerSample;
    const unsigned mask = (1u << bits) - 1;
    for (int32_t i = 0; i < n; ++i) {
        const unsigned byte = in[i];
        for (int shift = 8 - bits; shift >= 0; shift -= bits)
            *o++ = static_cast<unsigned char>((byte >> shift) & mask);
    }
}

int32_t GBitExpander::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (max < 1)
        return -1;
    if (mBitsPerSample >= 8) {
        mSource->Read(out, max);
        return out.GetLength() > 0 ? out.GetLength() : -1;
    }
    // Room for a request and the samples of one more byte in one buffer.
    max = std::min(max, std::numeric_limits<int32_t>::max() - 8);
    out.Swap(mSurplus);
    if (out.GetLength() < max) {
        const int32_t need = (max - out.GetLength() + mSamplesPerByte - 1) / mSamplesPerByte;
        if (mSource->Read(mPacked, need) > 0)
            Unpack(mPacked, out);
    }
    if (out.GetLength() > max) {
        out.GetSubBuffer(mSurplus, max, out.GetLength() - max);
        out.SetLength(max);
    }
    return out.GetLength() > 0 ? out.GetLength() : -1;
}

void GBitExpander::Reset()
{
    mSource->Reset();
    mSurplus.Clear();
}
