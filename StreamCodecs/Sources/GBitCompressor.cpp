#include "GBitCompressor.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "GImageRowLimit.h"

GBitCompressor::GBitCompressor(GInStream& source, int32_t bitsPerSample)
    : mSource(&source), mOwnsSource(false), mBitsPerSample(bitsPerSample), mSamplesPerByte(1), mSampleMask(0xFF),
      mRowLength(0), mRowPosition(0)
{
    CommonConstructor();
}

GBitCompressor::GBitCompressor(GInStream* source, int32_t bitsPerSample)
    : mSource(source), mOwnsSource(true), mBitsPerSample(bitsPerSample), mSamplesPerByte(1), mSampleMask(0xFF),
      mRowLength(0), mRowPosition(0)
{
    CommonConstructor();
}

GBitCompressor::GBitCompressor(GInStream& source, int32_t bitsPerSample, int32_t rowLength)
    : mSource(&source), mOwnsSource(false), mBitsPerSample(bitsPerSample), mSamplesPerByte(1), mSampleMask(0xFF),
      mRowLength(rowLength), mRowPosition(0)
{
    CommonConstructor();
}

GBitCompressor::GBitCompressor(GInStream* source, int32_t bitsPerSample, int32_t rowLength)
    : mSource(source), mOwnsSource(true), mBitsPerSample(bitsPerSample), mSamplesPerByte(1), mSampleMask(0xFF),
      mRowLength(rowLength), mRowPosition(0)
{
    CommonConstructor();
}

GBitCompressor::GBitCompressor(const GBitCompressor& other)
    : GInStream(other), mSource(other.mSource->CreateClone()), mOwnsSource(true),
      mBitsPerSample(other.mBitsPerSample), mSamplesPerByte(other.mSamplesPerByte), mSampleMask(other.mSampleMask),
      mRowLength(other.mRowLength), mRowPosition(other.mRowPosition)
{
}

GBitCompressor::~GBitCompressor()
{
    if (mOwnsSource)
        delete mSource;
}

void GBitCompressor::CommonConstructor()
{
    if (mBitsPerSample != 1 && mBitsPerSample != 2 && mBitsPerSample != 4 && mBitsPerSample != 8) {
        if (mOwnsSource)
            delete mSource;
        mOwnsSource = false;
        GImageRowLimit::ThrowInvalid();
    }
    mSamplesPerByte = 8 / mBitsPerSample;
    InitMask();
}

void GBitCompressor::InitMask()
{
    mSampleMask = static_cast<unsigned char>((1u << mBitsPerSample) - 1);
}

GInStream* GBitCompressor::CreateClone() const
{
    GBitCompressor* clone = new GBitCompressor(*this);
    if (!clone->mSource) {
        delete clone;
        return nullptr;
    }
    return clone;
}

void GBitCompressor::ReadPaddedSourceBytes(GBuffer& samples, int32_t target)
{
    samples.Clear();
    if (mRowLength <= 0) {
        mSource->Read(samples, target);
        return;
    }
    const int32_t padding = (mSamplesPerByte - mRowLength % mSamplesPerByte) % mSamplesPerByte;
    while (samples.GetLength() < target) {
        const int32_t want = std::min(target - samples.GetLength(), mRowLength - mRowPosition);
        mSource->Read(mPiece, want);
        // What the read delivered, never more than asked.
        const int32_t got = std::min(mPiece.GetLength(), want);
        if (got < 1)
            break;
        mRowPosition = (mRowPosition + got) % mRowLength;
        samples.AppendByteArray(mPiece.GetPtr(), got);
        if (mRowPosition == 0) {
            const int32_t zeros = std::min(padding, target - samples.GetLength());
            const int32_t at = samples.GetLength();
            samples.SetLength(at + zeros);
            std::memset(samples.GetWritePtr() + at, 0, size_t(zeros));
        }
    }
}

void GBitCompressor::Pack(const GBuffer& samples, GBuffer& out) const
{
    const int32_t count = samples.GetLength();
    const int32_t bytes = (count + mSamplesPerByte - 1) / mSamplesPerByte;
    out.SetLength(bytes);
    const unsigned char* in = samples.GetPtr();
    unsigned char* o = out.GetWritePtr();
    for (int32_t b = 0; b < bytes; ++b) {
        const int32_t first = b * mSamplesPerByte;
        const int32_t last = std::min(count, first + mSamplesPerByte);
        unsigned packed = 0;
        int shift = 8;
        for (int32_t s = first; s < last; ++s) {
            shift -= mBitsPerSample;
            packed |= unsigned(in[s] & mSampleMask) << shift;
        }
        o[b] = static_cast<unsigned char>(packed);
    }
}

int32_t GBitCompressor::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (max < 1)
        return -1;
    // The samples of a request must fit one buffer.
    max = std::min(max, std::numeric_limits<int32_t>::max() / mSamplesPerByte);
    ReadPaddedSourceBytes(mSamples, max * mSamplesPerByte);
    if (mBitsPerSample == 8)
        out.Swap(mSamples);
    else
        Pack(mSamples, out);
    return out.GetLength() > 0 ? out.GetLength() : -1;
}

void GBitCompressor::Reset()
{
    mSource->Reset();
    mRowPosition = 0;
}
