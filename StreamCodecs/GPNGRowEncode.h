#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GInStream.h"

// The common body of the PNG predictor encoders (GPNGNoneEncode ...
// GPNGPaethEncode): every source read of one row length is one raw row, which
// leaves the encoder as the encoder's tag byte and the row's filtered bytes.
// A request is filled until the data ends, one byte at a time if need be: a
// request with room for the tag alone gets it, and the row's bytes follow at
// the next Read. A request of 0 or fewer bytes gives 0 (-1 after the end) and
// reads nothing. Cannot be cloned. Reset does nothing at all: neither the
// source nor the encoding starts again.
class GPNGRowEncode : public GInStream {
public:
    ~GPNGRowEncode() override;
    GPNGRowEncode(const GPNGRowEncode&) = delete;
    GPNGRowEncode& operator=(const GPNGRowEncode&) = delete;

    // Always null.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

    int32_t GetRowLength() const { return mRowLength; }
    int32_t GetBytesPerPixel() const { return mBpp; }

protected:
    // Throws 40017 for a parameter below 1 or a row above GImageRowLimit (an
    // owned source is deleted first).
    GPNGRowEncode(GInStream* source, bool ownsSource, unsigned char tag, int32_t columns, int32_t colors,
                  int32_t bits);

private:
    void CommonConstructor(int32_t columns, int32_t colors, int32_t bits);
    // Encodes the next source row into mPending; false at the end.
    bool EncodeNextRow();

    GInStream* mSource;
    bool mOwnsSource;
    unsigned char mTag;
    // Of the parameters only the row length and the pixel's bytes are used.
    int32_t mRowLength;
    int32_t mBpp;
    // Raw rows with mBpp zero bytes before each; mPrevious is the last one.
    GBuffer mRow;
    GBuffer mPrevious;
    GBuffer mInput;
    // Encoded bytes of the last row; those from mPendingPos on wait.
    GBuffer mPending;
    int32_t mPendingPos;
    bool mEndReached;
};
