#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GInStream.h"

// Packs samples of one byte each into 1, 2, 4 or 8 bits per sample, from each
// byte's top bit; only the low bits of a sample byte are kept, values are
// never rescaled. With a row length (in samples) every row is padded with
// zero samples to a whole byte, and source reads never cross a row's end.
// The end of the source ends the output: a partial last group of samples
// still gives its byte. A request of 0 or fewer bytes gives -1 and reads
// nothing. Clones copy the state. Other widths throw GSimpleException 40017.
// The reference forms borrow the source, the pointer forms own it.
class GBitCompressor : public GInStream {
public:
    // Without rows: every request is one read of the source.
    GBitCompressor(GInStream& source, int32_t bitsPerSample);
    GBitCompressor(GInStream* source, int32_t bitsPerSample);
    // Rows of rowLength samples (0 or less: no rows).
    GBitCompressor(GInStream& source, int32_t bitsPerSample, int32_t rowLength);
    GBitCompressor(GInStream* source, int32_t bitsPerSample, int32_t rowLength);
    ~GBitCompressor() override;
    GBitCompressor& operator=(const GBitCompressor&) = delete;

    // A compressor over the source's clone at the same place in its row; null
    // when the source cannot be cloned.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    // Owns a clone of the other's source (null when it has none).
    GBitCompressor(const GBitCompressor& other);

    // Checks the width (deleting an owned source on refusal) and sets the
    // derived fields.
    void CommonConstructor();
    void InitMask();
    // Up to target sample bytes into samples, row padding included.
    void ReadPaddedSourceBytes(GBuffer& samples, int32_t target);
    void Pack(const GBuffer& samples, GBuffer& out) const;

    GInStream* mSource;
    bool mOwnsSource;
    int32_t mBitsPerSample;
    int32_t mSamplesPerByte;
    unsigned char mSampleMask;
    int32_t mRowLength;
    int32_t mRowPosition;
    GBuffer mSamples;
    GBuffer mPiece;
};
