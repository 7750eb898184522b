#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GInStream.h"
#include "GSizeBase.h"

// Unpacks a packed image row by row into one byte per sample and drops the
// bits that pad each packed row to a whole byte. Components of 1, 2 or 4
// bits are read through a GBitExpander this filter makes and owns; with 8 or
// more bits the source passes through unchanged. The image ends when the
// source ends, whatever the height. Rows stay aligned only over a source that
// fills every request until its end. A request of 0 or fewer bytes gives -1
// and reads nothing. Clones copy the state. Widths of 3, 5, 6, 7 or less than
// 1 bit, and rows of width x components samples beyond GImageRowLimit (or
// below 0), throw GSimpleException 40017. The reference form borrows the
// source, the pointer form owns it.
class GImageBitExpander : public GInStream {
public:
    GImageBitExpander(GInStream& source, const GSizeBase<int32_t>& size, int32_t components,
                      int32_t bitsPerComponent);
    GImageBitExpander(GInStream* source, const GSizeBase<int32_t>& size, int32_t components,
                      int32_t bitsPerComponent);
    ~GImageBitExpander() override;
    GImageBitExpander& operator=(const GImageBitExpander&) = delete;

    // A copy over the clone of the stream it reads (its expander), with the
    // same samples waiting; null when the source cannot be cloned.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    // Serves CreateClone only: owns a clone of the other's source.
    GImageBitExpander(const GImageBitExpander& other);

    // Checks the parameters (deleting an owned source on refusal), sizes the
    // rows and wraps the source in an expander below 8 bits.
    void Initialize(GInStream* source, bool ownsSource);
    // One row of samples into row (fewer at the end); its padding dropped.
    void ReadWholeScanline(GBuffer& row);

    GInStream* mSource;
    bool mOwnsSource;
    int32_t mWidth;
    int32_t mHeight;
    int32_t mComponents;
    int32_t mBitsPerComponent;
    int32_t mSamplesPerRow;
    int32_t mPaddingSamplesPerRow;
    GBuffer mSurplus;  // samples from mSurplusPos on are not delivered yet
    int32_t mSurplusPos;
    GBuffer mRow;
    GBuffer mPadding;
};
