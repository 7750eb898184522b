#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GInStream.h"

// Undoes PDF's PNG predictors 10 to 15: every row of the source is one tag
// byte (0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth) and a row of filtered bytes,
// and each row is decoded by its own tag; a tag above 4 throws
// GSimpleException 2457. Rows are (columns x colors x bits - 1) / 8 + 1 bytes
// long; a short last row is decoded as far as it goes. Every request is
// filled until the data ends; a request of 0 or fewer bytes gives -1 and
// reads nothing. Cannot be cloned. Parameters below 1 or a row above
// GImageRowLimit throw 40017. The reference form borrows the source, the
// pointer form owns it.
class GPNGOptiDecode : public GInStream {
public:
    GPNGOptiDecode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
    GPNGOptiDecode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent);
    ~GPNGOptiDecode() override;
    GPNGOptiDecode(const GPNGOptiDecode&) = delete;
    GPNGOptiDecode& operator=(const GPNGOptiDecode&) = delete;

    // Always null.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

    int32_t GetRowLength() const { return mRowLength; }
    int32_t GetBytesPerPixel() const { return mBpp; }

private:
    // Deletes an owned source when a parameter is refused.
    void CommonConstructor(int32_t columns, int32_t colors, int32_t bits);
    // Decodes the next row and appends it to out; false when no row comes.
    bool DecodeAndAppendNextRow(GBuffer& out);
    void ClearRows();

    GInStream* mSource;
    bool mOwnsSource;
    int32_t mRowLength;
    int32_t mBpp;
    GBuffer mSurplus;  // decoded bytes from mSurplusPos on are not delivered yet
    int32_t mSurplusPos;
    // Both rows hold mBpp zero bytes before the row.
    GBuffer mPrevious;
    GBuffer mRow;
    GBuffer mInput;
};
