/*
 * Turns a source of image samples into a stream of output rows, one row at a time. The constructor
 * checks the geometry. For depths below 8 bits it wraps the source in a bit expander, so derived
 * classes always see one or more whole bytes per sample. Read hands the work to GRowSurplus, which
 * calls back for rows. Each call asks the derived MakeRow for the next unpacked row, packs it back
 * to the input depth with PackRow, and appends it. mEnded latches the end of the stream, so later
 * reads add no rows.
 */
#include "GImageRowFilter.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "GBitCompressor.h"
#include "GImageBitExpander.h"
#include "GMemoryInStream.h"
#include "GRowSurplus.h"
#include "GSimpleException.h"

namespace {

// A request's room is reserved up to this, whatever the request.
const int32_t cReserveStep = 1 << 20;

// Accepts only the depths 1, 2, 4, 8, 16 and 32, and only when they do not exceed maxBits. For
// example, 12 fails even when maxBits is 16, and 32 fails when maxBits is 16.
bool IsValidBits(int32_t bits, int32_t maxBits)
{
    return bits <= maxBits && (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 32);
}

}  // namespace

void GImageRowFilter::ThrowInvalid()
{
    throw GSimpleException(cInvalidParameter);
}

// Multiplies in 64 bits so the product cannot overflow before the check. Any size past the int32
// range gives -1, which the constructor rejects. Example: 200000000 pixels × 4 components × 4
// bytes = 3.2e9 bytes, so the result is -1.
int64_t GImageRowFilter::RowBytes(int64_t pixels, int64_t components, int64_t bytesPerSample)
{
    const int64_t bytes = pixels * components * bytesPerSample;
    return bytes > std::numeric_limits<int32_t>::max() ? -1 : bytes;
}

GImageRowFilter::GImageRowFilter(GInStream* source, bool ownsSource, const GSizeBase<int32_t>& size,
                                 int32_t components, int32_t bitsPerComponent,
                                 const GSizeBase<int32_t>& outputSize, int32_t maxBits)
    : mSource(nullptr), mOwnsSource(false), mSize(size), mComponents(components),
      mBitsPerComponent(bitsPerComponent), mBytesPerSample(bitsPerComponent < 8 ? 1 : bitsPerComponent / 8),
      mMaxSampleValue(0), mOutputSize(outputSize), mOutputRowBytes(0), mPaddingSamples(0), mNextRow(0),
      mSurplusPos(0), mEnded(false)
{
    // Once set, the source has passed to the expander or to this object, so the catch block must
    // not delete it a second time.
    bool handedOver = false;
    try {
        if (!source || components < 1 || !IsValidBits(bitsPerComponent, maxBits) || size.GetWidth() < 0 ||
            size.GetHeight() < 0 || outputSize.GetWidth() < 0 || outputSize.GetHeight() < 0)
            ThrowInvalid();
        if (RowBytes(size.GetWidth(), components, mBytesPerSample) < 0 ||
            RowBytes(outputSize.GetWidth(), components, mBytesPerSample) < 0)
            ThrowInvalid();
        handedOver = true;
        if (bitsPerComponent < 8) {
            // An owned source goes in by pointer and a borrowed one by reference. Either way this
            // filter owns the expander.
            mSource = ownsSource ? new GImageBitExpander(source, size, components, bitsPerComponent)
                                 : new GImageBitExpander(*source, size, components, bitsPerComponent);
            mOwnsSource = true;
        } else {
            mSource = source;
            mOwnsSource = ownsSource;
        }
    } catch (...) {
        // An expander that refused has deleted an owned source itself.
        if (ownsSource && !handedOver)
            delete source;
        throw;
    }
    // The largest sample code, 2^bits - 1. The shift is done in 64 bits so that 32 bits gives
    // 4294967295 without overflow.
    mMaxSampleValue = double((uint64_t(1) << bitsPerComponent) - 1);
    mOutputRowBytes = int32_t(RowBytes(outputSize.GetWidth(), components, mBytesPerSample));
    if (bitsPerComponent < 8) {
        const int64_t bits = int64_t(outputSize.GetWidth()) * components * bitsPerComponent;
        // Counts the zero samples needed to fill the last byte of a packed output row. Example:
        // width 5, 1 component, 2 bits gives 10 bits; 10 % 8 = 2, (8 - 2) % 8 = 6, and 6 / 2 = 3
        // padding samples.
        mPaddingSamples = int32_t(((8 - bits % 8) % 8) / bitsPerComponent);
    }
}

// The copy works on a clone of the source and always owns it. If the source cannot clone, mSource
// stays null.
GImageRowFilter::GImageRowFilter(const GImageRowFilter& other)
    : GInStream(other), mSource(other.mSource ? other.mSource->CreateClone() : nullptr), mOwnsSource(true),
      mSize(other.mSize), mComponents(other.mComponents), mBitsPerComponent(other.mBitsPerComponent),
      mBytesPerSample(other.mBytesPerSample), mMaxSampleValue(other.mMaxSampleValue),
      mOutputSize(other.mOutputSize), mOutputRowBytes(other.mOutputRowBytes),
      mPaddingSamples(other.mPaddingSamples), mNextRow(other.mNextRow), mSurplus(other.mSurplus),
      mSurplusPos(other.mSurplusPos), mEnded(other.mEnded)
{
}

GImageRowFilter::~GImageRowFilter()
{
    if (mOwnsSource)
        delete mSource;
}

void GImageRowFilter::Reset()
{
}

const GBuffer& GImageRowFilter::PackRow(GBuffer& unpacked)
{
    // Rows of whole-byte samples are returned unchanged.
    if (mBitsPerComponent >= 8)
        return unpacked;
    // Appends zero samples so the packed row ends on a byte boundary.
    if (mPaddingSamples > 0) {
        const int32_t at = unpacked.GetLength();
        unpacked.SetLength(at + mPaddingSamples);
        std::memset(unpacked.GetWritePtr() + at, 0, size_t(mPaddingSamples));
    }
    mPacked.Clear();
    if (unpacked.GetLength() > 0) {
        // The compressor reads the one-byte samples through an in-memory stream. If it produces
        // nothing, the packed row is left empty. The returned buffer is overwritten by the next
        // call.
        GMemoryInStream samples(unpacked);
        GBitCompressor packer(samples, mBitsPerComponent);
        if (packer.Read(mPacked, unpacked.GetLength()) < 1)
            mPacked.Clear();
    }
    return mPacked;
}

int32_t GImageRowFilter::Read(GBuffer& out, int32_t max)
{
    return GRowSurplus::Read(
        out, max, mSurplus, mSurplusPos,
        [&](int32_t kept) {
            // Reserves the smaller of two sizes: the request plus one output row and its padding,
            // or the larger of 1 MiB and what is already kept. Example: max 4096, row 3000 bytes,
            // no padding gives 7096 against at least 1048576, so 7096 is reserved.
            return int32_t(std::min<int64_t>(int64_t(max) + mOutputRowBytes + mPaddingSamples,
                                             std::max<int64_t>(cReserveStep, kept)));
        },
        [this](GBuffer& rows) {
            if (mEnded)
                return false;
            // Rows stop at the output height, or at once for zero-width rows, but only when
            // EndsWithSource is false.
            if (!EndsWithSource() && (mNextRow >= mOutputSize.GetHeight() || mOutputRowBytes == 0)) {
                mEnded = true;
                return false;
            }
            if (!MakeRow(mNextRow, mRow)) {
                mEnded = true;
                return false;
            }
            ++mNextRow;
            rows += PackRow(mRow);
            return true;
        });
}
