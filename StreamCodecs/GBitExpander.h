#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GInStream.h"

// Unpacks samples of 1, 2 or 4 bits, packed from each byte's top bit, into
// one byte per sample; values are never rescaled (a 2-bit 3 stays 3). With 8
// or more bits per sample the source passes through unchanged. Each request
// is one read of the source (of as many packed bytes as the request still
// needs); samples beyond the request wait for the next. A request of 0 or
// fewer bytes gives -1 and reads nothing. Clones copy the state. Widths of 0
// or less, 3, 5, 6 and 7 throw GSimpleException 40017. The reference form
// borrows the source, the pointer form owns it.
class GBitExpander : public GInStream {
public:
    GBitExpander(GInStream& source, int32_t bitsPerSample);
    GBitExpander(GInStream* source, int32_t bitsPerSample);
    ~GBitExpander() override;
    GBitExpander& operator=(const GBitExpander&) = delete;

    // An expander over the source's clone with the same samples waiting; null
    // when the source cannot be cloned.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    // Owns a clone of the other's source (null when it has none).
    GBitExpander(const GBitExpander& other);

    void CommonConstructor();
    // Appends the samples of the packed bytes to out.
    void Unpack(const GBuffer& packed, GBuffer& out) const;

    GInStream* mSource;
    int32_t mBitsPerSample;
    bool mOwnsSource;
    int32_t mSamplesPerByte;
    GBuffer mSurplus;
    unsigned char mFirstSampleMask;
    GBuffer mPacked;
};
