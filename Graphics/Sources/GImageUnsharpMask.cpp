/*
 * Sharpens an image by comparing each row with a Gaussian-blurred copy of it. The difference
 * between original and blur is shrunk toward zero by half the threshold, scaled by amount percent,
 * added to the original, and clamped to the sample range. Initialize tries to clone the source, so
 * the blur reads its own copy while this filter reads the original in step with it. When cloning
 * fails, the blur takes the only source, and the sharp samples come from the centre line of the
 * blur's window. MakeRow ignores the row index and takes the next row from each stream, so rows
 * must be produced in order.
 */
#include "GImageUnsharpMask.h"

#include <cstring>

#include "GImageGaussianBlur.h"
#include "GScanline.h"

// The base filter owns the source, and the output size equals the input size.
GImageUnsharpMask::GImageUnsharpMask(GInStream* source, const GSizeBase<int32_t>& size, int32_t components,
                                     int32_t bitsPerComponent, int32_t amount, double radius, int32_t threshold)
    : GImageRowFilter(source, true, size, components, bitsPerComponent, size), mAmount(amount), mRadius(radius),
      mThreshold(threshold), mBlur(nullptr)
{
    Initialize();
}

GImageUnsharpMask::GImageUnsharpMask(const GImageUnsharpMask& other)
    : GImageRowFilter(other), mAmount(other.mAmount), mRadius(other.mRadius), mThreshold(other.mThreshold),
      mBlur(other.mBlur ? static_cast<GImageGaussianBlur*>(other.mBlur->CreateClone()) : nullptr)
{
}

GImageUnsharpMask::~GImageUnsharpMask()
{
    delete mBlur;
}

GInStream* GImageUnsharpMask::CreateClone() const
{
    GImageUnsharpMask* clone = new GImageUnsharpMask(*this);
    // A clone is usable only if its blur cloned. When SharesSourceWithBlur is false it also needs
    // its own source copy. Otherwise the clone is deleted and null is returned.
    const bool complete = clone->mBlur && (SharesSourceWithBlur() || clone->mSource);
    if (!complete) {
        delete clone;
        return nullptr;
    }
    return clone;
}

void GImageUnsharpMask::Initialize()
{
    // The blur works at the whole-byte depth the base filter uses. For example, 1-, 2- and 4-bit
    // input is blurred as 8 bits.
    const int32_t blurBits = mBytesPerSample * 8;
    GInStream* copy = mSource->CreateClone();
    if (copy) {
        mBlur = new GImageGaussianBlur(copy, mSize, mComponents, blurBits, mRadius);
        return;
    }
    // Decoders cannot be cloned: the blur reads the source itself, and each
    // sharp row is the middle row of the blur's window.
    GInStream* source = mSource;
    // Dropping the pointer and ownership here leaves the source solely with the blur, so the
    // destructor deletes it only once, through mBlur.
    mSource = nullptr;
    mOwnsSource = false;
    mBlur = new GImageGaussianBlur(source, mSize, mComponents, blurBits, mRadius);
}

void GImageUnsharpMask::ReadRow(GInStream& stream, GBuffer& row) const
{
    // A failed or short read is zero-filled to the full row length, so the scanline loop below
    // never indexes past the data.
    if (mOutputRowBytes <= 0 || stream.Read(row, mOutputRowBytes) < 1)
        row.Clear();
    const int32_t got = row.GetLength();
    if (got < mOutputRowBytes) {
        row.SetLength(mOutputRowBytes);
        std::memset(row.GetWritePtr() + got, 0, size_t(mOutputRowBytes - got));
    }
}

bool GImageUnsharpMask::MakeRow(int32_t row, GBuffer& unpacked)
{
    unpacked.SetLength(mOutputRowBytes);
    UnsharpMask(row, unpacked);
    return true;
}

void GImageUnsharpMask::UnsharpMask(int32_t, GBuffer& out)
{
    ReadRow(*mBlur, mBlurred);
    GScanline blurred(mBytesPerSample, mComponents);
    blurred.SetData(mBlurred);
    GScanline sharpLine(mBytesPerSample, mComponents);
    const uint32_t* sharp;
    if (mSource) {
        ReadRow(*mSource, mSharp);
        sharpLine.SetData(mSharp);
        sharp = sharpLine.GetSamples();
    } else {
        // Skips the blur's edge margin at the start of the centre line: GetEdgeSize pixels times
        // the number of components.
        sharp = mBlur->GetCentreLine().GetSamples() + size_t(mBlur->GetEdgeSize()) * size_t(mComponents);
    }
    const uint32_t* soft = blurred.GetSamples();
    GScanline target(out, mBytesPerSample, mComponents);
    // Example with threshold 10: half is 5, so d = 7 becomes 2, d = 3 becomes 0, and d = -8
    // becomes -3. Then o = 100, d = 2 and amount 150 give 100 + 2 × 150 / 100 = 103.
    const int64_t halfThreshold = mThreshold / 2;
    const double high = mMaxSampleValue;
    const int32_t C = mComponents;
    for (int32_t x = 0; x < mSize.GetWidth(); ++x) {
        for (int32_t c = 0; c < C; ++c) {
            const int64_t o = *sharp++;
            int64_t d = o - int64_t(*soft++);
            if (d >= 0) {
                d -= halfThreshold;
                if (d < 0)
                    d = 0;
            } else {
                d += halfThreshold;
                if (d > 0)
                    d = 0;
            }
            double v = double(o) + double(d) * double(mAmount) / 100;
            // Clamps to 0 to 2^bits - 1 before the conversion, so the value fits the sample.
            v = v < 0 ? 0 : (v > high ? high : v);
            target.Set(x, c, static_cast<uint32_t>(v));
        }
    }
}
