#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GInStream.h"

// Applies TIFF predictor 2 (PDF's Predictor 2, horizontal differencing):
// each sample of a row, from the pixel after the first on, is written as its
// difference from the sample one pixel (Colors samples) to its left, modulo
// 2^BitsPerComponent, the inverse of GTIFFPred2Decode. Below 8 bits every
// whole sample slot of the row's bytes is encoded, the padding bits at the
// row's end included. Every source read is taken as one row of
// (Columns x Colors x BitsPerComponent - 1) / 8 + 1 bytes. A request of 0 or
// fewer bytes gives 0 (-1 after the end). Cannot be cloned. Reset does
// nothing at all: the encoder goes on where it stands. Parameters as for
// GTIFFPred2Decode (40017). The reference form borrows the source, the
// pointer form owns it.
class GTIFFPred2Encode : public GInStream {
public:
    GTIFFPred2Encode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
    GTIFFPred2Encode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
    ~GTIFFPred2Encode() override;
    GTIFFPred2Encode(const GTIFFPred2Encode&) = delete;
    GTIFFPred2Encode& operator=(const GTIFFPred2Encode&) = delete;

    // Always null.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

    // Writes the differences of the n bytes at `row` to `out`.
    static void EncodeRow(const unsigned char* row, int32_t n, int32_t colors, int32_t bits, unsigned char* out);

private:
    void CommonConstructor(int32_t columns, int32_t colors, int32_t bits);

    GInStream* mSource;
    bool mOwnsSource;
    int32_t mColors;
    int32_t mBitsPerComponent;
    int32_t mRowLength;
    GBuffer mRow;
    int32_t mRowPos;
    int32_t mUndelivered;
    bool mEndReached;
    GBuffer mInput;
};
