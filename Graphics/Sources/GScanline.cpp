/*
 * Holds one row of image samples unpacked to one 32-bit value per sample, in storage taken from
 * the shared GAllocator. SetData converts a byte row of 1-, 2- or 4-byte big-endian samples.
 * Resize reallocates only when the count changes, and a copy gets its own duplicate samples while
 * keeping the same target pointer.
 */
#include "GScanline.h"

#include <cstring>

#include "GAllocator.h"
#include "GBuffer.h"

namespace {

uint32_t* AllocSamples(int32_t count)
{
    // A count of zero or less allocates nothing, so an empty scanline holds a null buffer.
    if (count <= 0)
        return nullptr;
    return static_cast<uint32_t*>(GAllocator::GetInstance().Alloc(unsigned(count) * sizeof(uint32_t)));
}

void FreeSamples(uint32_t* samples, int32_t count)
{
    // The size given back to the allocator must match the allocation, so callers pass the count
    // the buffer was made with.
    if (samples)
        GAllocator::GetInstance().Free(samples, unsigned(count) * sizeof(uint32_t));
}

}  // namespace

GScanline::GScanline(GBuffer& target, int32_t bytesPerSample, int32_t components)
    : mTarget(target.GetWritePtr()), mBytesPerSample(bytesPerSample), mComponents(components), mCount(0),
      mSamples(nullptr)
{
}

GScanline::GScanline(int32_t bytesPerSample, int32_t components)
    : mTarget(nullptr), mBytesPerSample(bytesPerSample), mComponents(components), mCount(0), mSamples(nullptr)
{
}

GScanline::GScanline(const GScanline& other)
    : GFastAllocatable(other), mTarget(other.mTarget), mBytesPerSample(other.mBytesPerSample),
      mComponents(other.mComponents), mCount(0), mSamples(nullptr)
{
    Resize(other.mCount);
    if (mCount > 0)
        std::memcpy(mSamples, other.mSamples, size_t(mCount) * sizeof(uint32_t));
}

GScanline& GScanline::operator=(const GScanline& other)
{
    if (this == &other)
        return *this;
    Resize(other.mCount);
    if (mCount > 0)
        std::memcpy(mSamples, other.mSamples, size_t(mCount) * sizeof(uint32_t));
    mTarget = other.mTarget;
    mBytesPerSample = other.mBytesPerSample;
    mComponents = other.mComponents;
    return *this;
}

GScanline::~GScanline()
{
    FreeSamples(mSamples, mCount);
}

void GScanline::Resize(int32_t count)
{
    if (count == mCount)
        return;
    uint32_t* samples = AllocSamples(count);
    // The new buffer is obtained before the old one is freed, so an allocation that throws leaves
    // the old samples and count in place; old contents are not carried over.
    FreeSamples(mSamples, mCount);
    mSamples = samples;
    mCount = count > 0 ? count : 0;
}

void GScanline::SetData(const GBuffer& row)
{
    // The sample count is the row length divided by bytes per sample; trailing bytes short of a
    // whole sample are ignored.
    Resize(row.GetLength() / mBytesPerSample);
    const unsigned char* p = row.GetPtr();
    uint32_t* s = mSamples;
    const int32_t n = mCount;
    switch (mBytesPerSample) {
    case 1:
        for (int32_t k = 0; k < n; ++k)
            s[k] = p[k];
        break;
    case 2:
        for (int32_t k = 0; k < n; ++k, p += 2)
            s[k] = uint32_t(p[0]) << 8 | p[1];
        break;
    default:
        // Any width other than 1 or 2 is read as four big-endian bytes.
        for (int32_t k = 0; k < n; ++k, p += 4)
            s[k] = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        break;
    }
}
