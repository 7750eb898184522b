#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "GAutoPtr.h"
#include "GBuffer.h"
#include "GInStream.h"

class GFaxCodec;

// Decodes CCITT Group 3 (K 0: one-dimensional, K > 0: two-dimensional) and
// Group 4 (K < 0) fax data into rows of 1-bit pixels with the parameters of
// PDF's CCITTFaxDecode filter; each row is (Columns + 7) / 8 bytes, pad bits
// 1. A row that fails to decode is delivered as a copy of the last good one
// (white before any). With Rows 0 the data ends at its end-of-data mark or
// where nothing but fill and end-of-line codes is left. A bad code word or
// uncompressed data throws GSimpleException 2458, as does a Columns below 1
// or above sMaxColumns at the first Read. Cannot be cloned.
class GCCITTDecode : public GInStream {
public:
    static std::atomic<int32_t> sMaxColumns;

    GCCITTDecode(GInStream& source, int32_t k, bool endOfLine, bool encodedByteAlign, int32_t columns,
                 int32_t rows, bool endOfBlock, bool blackIs1, int32_t damagedRowsBeforeError);
    GCCITTDecode(GInStream* source, int32_t k, bool endOfLine, bool encodedByteAlign, int32_t columns,
                 int32_t rows, bool endOfBlock, bool blackIs1, int32_t damagedRowsBeforeError);
    ~GCCITTDecode() override;
    GCCITTDecode(const GCCITTDecode&) = delete;
    GCCITTDecode& operator=(const GCCITTDecode&) = delete;

    GInStream* CreateClone() const override;
    // A request of 0 or fewer bytes gives -1 and keeps what is pending.
    int32_t Read(GBuffer& out, int32_t max) override;
    // The source and the decoding start again, as after construction.
    void Reset() override;

private:
    void InitializeTiff();
    void FinalizeTiff();
    void FillRawData();
    // Appends one row to `out`; false at the end of the data.
    bool DecodeNextScanLine(GBuffer& out);

    int32_t mK;
    bool mEndOfLine;
    bool mEncodedByteAlign;
    int32_t mColumns;
    int32_t mRows;
    bool mEndOfBlock;
    bool mBlackIs1;
    [[maybe_unused]] int32_t mDamagedRowsBeforeError;  // kept, never consulted
    GAutoPtr<GInStream, GDeletePtr> mSource;

    std::unique_ptr<GFaxCodec> mCodec;
    std::vector<unsigned char> mWindow;
    int32_t mUnreadStart;
    int32_t mUnread;
    bool mSourceExhausted;
    uint32_t mRowCounter;
    GBuffer mPending;
    GBuffer mChunk;
    std::vector<unsigned char> mPrevious;
    std::vector<unsigned char> mCurrent;
};
