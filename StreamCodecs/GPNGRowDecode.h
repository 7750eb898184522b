#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GInStream.h"

// The common body of the single-type PNG predictor decoders (GPNGNoneDecode
// ... GPNGPaethDecode): every row of the source is one tag byte and a row of
// filtered bytes, and every tag must be the decoder's own; another one throws
// GSimpleException 2457. Rows are decoded one at a time, each source read
// taken as it comes: a short last row is decoded as far as it goes. Every
// request is filled until the data ends; a request of 0 or fewer bytes gives
// 0 (-1 after the end) and reads nothing. Cannot be cloned. Reset starts the
// source and the decoding again.
class GPNGRowDecode : public GInStream {
public:
    ~GPNGRowDecode() override;
    GPNGRowDecode(const GPNGRowDecode&) = delete;
    GPNGRowDecode& operator=(const GPNGRowDecode&) = delete;

    // Always null.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

    int32_t GetRowLength() const { return mRowLength; }
    int32_t GetBytesPerPixel() const { return mBpp; }

protected:
    // Throws 40017 for a parameter below 1 or a row above GImageRowLimit (an
    // owned source is deleted first).
    GPNGRowDecode(GInStream* source, bool ownsSource, unsigned char tag, int32_t columns, int32_t colors,
                  int32_t bits);

private:
    void CommonConstructor(int32_t columns, int32_t colors, int32_t bits);
    // Reads the next tag; false at the end of the source.
    bool ReadTag();
    // Decodes the next row into mPrevious; false at the end of the source.
    bool DecodeNextRow();
    // The None decoder's way: row bytes straight from the source into out.
    void CopyRows(GBuffer& out, int32_t max);
    void ClearRows();

    GInStream* mSource;
    bool mOwnsSource;
    unsigned char mTag;
    // Of the parameters only the row length and the pixel's bytes are used.
    int32_t mRowLength;
    int32_t mBpp;
    // Both rows hold mBpp zero bytes before the row. mPrevious is the last
    // decoded row; its bytes from mPendingPos on are not delivered yet.
    GBuffer mRow;
    GBuffer mPrevious;
    GBuffer mInput;
    int32_t mPendingPos;
    int32_t mPendingCount;
    int32_t mRowLeft;  // the None decoder: bytes of the current row still in the source
    bool mEndReached;
};
