#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GInStream.h"

// Undoes TIFF predictor 2 (PDF's Predictor 2, horizontal differencing): each
// sample of a row, from the pixel after the first on, is stored as its
// difference from the sample one pixel (Colors samples) to its left, modulo
// 2^BitsPerComponent. Samples are packed from each byte's top bit; 16-bit
// samples are two bytes, most significant first. Below 8 bits every whole
// sample slot of the row's bytes is decoded, the padding bits at the row's
// end included. Every source read is taken as one row of
// (Columns x Colors x BitsPerComponent - 1) / 8 + 1 bytes; a short last row
// is decoded as far as it goes. A request of 0 or fewer bytes gives 0 (-1
// after the end). Cannot be cloned. Parameters below 1, widths other than 1,
// 2, 4, 8 and 16, or a row above GImageRowLimit throw 40017. The reference
// form borrows the source, the pointer form owns it.
class GTIFFPred2Decode : public GInStream {
public:
    GTIFFPred2Decode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
    GTIFFPred2Decode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
    ~GTIFFPred2Decode() override;
    GTIFFPred2Decode(const GTIFFPred2Decode&) = delete;
    GTIFFPred2Decode& operator=(const GTIFFPred2Decode&) = delete;

    // Always null.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

    // Undoes the differences of the n bytes at `row` in place.
    static void DecodeRow(unsigned char* row, int32_t n, int32_t colors, int32_t bits);

private:
    void CommonConstructor(int32_t columns, int32_t colors, int32_t bits);

    GInStream* mSource;
    bool mOwnsSource;
    int32_t mColors;
    int32_t mBitsPerComponent;
    int32_t mRowLength;
    GBuffer mRow;
    int32_t mRowPos;         // the first byte of mRow not delivered
    int32_t mUndelivered;    // bytes of mRow from mRowPos on
    bool mEndReached;
};
