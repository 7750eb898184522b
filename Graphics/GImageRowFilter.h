#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GInStream.h"
#include "GSizeBase.h"

// The frame the image filters share: a GInStream over raw image rows (top to
// bottom, components interleaved, 1, 2, 4, 8, 16 or 32 bits per component,
// samples of 2 and 4 bytes big-endian, rows of 1, 2 and 4 bits packed from
// the top bit and padded to a whole byte) that delivers other raw rows, one
// output row at a time.
//
// Below 8 bits the source is read through a GImageBitExpander, one byte per
// sample, and every output row is padded and packed again through a
// GBitCompressor. Read fills the request from whole rows and keeps the rest
// for the next one. Reset does nothing: a filter read to its end stays at its
// end. CreateClone copies the state over the source's clone, and gives null
// when the source cannot be cloned. Parameters outside the contract are
// refused with GSimpleException 2452, and an owned source is deleted.
class GImageRowFilter : public GInStream {
public:
    enum : int32_t { cInvalidParameter = 2452 };

    ~GImageRowFilter() override;
    GImageRowFilter& operator=(const GImageRowFilter&) = delete;

    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

    // The bytes of one unpacked row of pixels pixels, or -1 when that row
    // would not fit a buffer (over 2^31 - 1 bytes).
    static int64_t RowBytes(int64_t pixels, int64_t components, int64_t bytesPerSample);
    [[noreturn]] static void ThrowInvalid();

protected:
    // Checks the parameters against the frame's contract (bits per component
    // up to maxBits), deleting an owned source on refusal, and puts a bit
    // expander before the source below 8 bits.
    GImageRowFilter(GInStream* source, bool ownsSource, const GSizeBase<int32_t>& size, int32_t components,
                    int32_t bitsPerComponent, const GSizeBase<int32_t>& outputSize, int32_t maxBits = 32);
    // Serves the clones: owns the clone of the other's source (null when it
    // cannot be cloned).
    GImageRowFilter(const GImageRowFilter& other);

    // Makes the unpacked output row (the output row bytes) of output row row;
    // false ends the output.
    virtual bool MakeRow(int32_t row, GBuffer& unpacked) = 0;
    // Whether the output ends only when MakeRow says so, whatever the height.
    virtual bool EndsWithSource() const { return false; }

    GInStream* mSource;
    bool mOwnsSource;
    GSizeBase<int32_t> mSize;
    int32_t mComponents;
    int32_t mBitsPerComponent;
    int32_t mBytesPerSample;
    double mMaxSampleValue;
    GSizeBase<int32_t> mOutputSize;
    int32_t mOutputRowBytes;
    int32_t mPaddingSamples;
    int32_t mNextRow;
    GBuffer mSurplus;  // bytes from mSurplusPos on are not delivered yet
    int32_t mSurplusPos;

private:
    // The unpacked row as delivered: padded and packed below 8 bits.
    const GBuffer& PackRow(GBuffer& unpacked);

    GBuffer mRow;
    GBuffer mPacked;
    bool mEnded;
};
