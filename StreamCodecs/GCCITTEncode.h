#pragma once
#include <cstdint>
#include <memory>

#include "GAutoPtr.h"
#include "GBuffer.h"
#include "GInStream.h"

// Encodes rows of 1-bit pixels ((Columns + 7) / 8 bytes each) into CCITT
// Group 3 (K 0: one-dimensional, K > 0: two-dimensional with that period)
// or Group 4 (K < 0) fax data with the parameters of PDF's CCITTFaxDecode
// filter. The whole source is coded at the first Read and held in memory.
// With Rows above 0 a short row throws GSimpleException 2453; with Rows 0 the
// rows go on until a short one, which is dropped. Cannot be cloned; Reset
// does nothing.
class GCCITTEncode : public GInStream {
public:
    GCCITTEncode(GInStream& source, int32_t k, bool endOfLine, bool encodedByteAlign, int32_t columns,
                 int32_t rows, bool endOfBlock, bool blackIs1, int32_t damagedRowsBeforeError);
    GCCITTEncode(GInStream* source, int32_t k, bool endOfLine, bool encodedByteAlign, int32_t columns,
                 int32_t rows, bool endOfBlock, bool blackIs1, int32_t damagedRowsBeforeError);
    ~GCCITTEncode() override;
    GCCITTEncode(const GCCITTEncode&) = delete;
    GCCITTEncode& operator=(const GCCITTEncode&) = delete;

    GInStream* CreateClone() const override;
    // A request of 0 or fewer bytes gives 0, and -1 once everything has been
    // delivered.
    int32_t Read(GBuffer& out, int32_t max) override;
    // Does nothing: what is not yet delivered still is.
    void Reset() override;

private:
    void InitAndEncode();

    bool mEncoded;
    GAutoPtr<GInStream, GDeletePtr> mSource;
    int32_t mK;
    bool mEndOfLine;
    bool mEncodedByteAlign;
    int32_t mColumns;
    int32_t mRows;
    bool mEndOfBlock;
    bool mBlackIs1;
    [[maybe_unused]] int32_t mDamagedRowsBeforeError;  // kept, never consulted
    GBuffer mOutput;
    int32_t mDelivered;
};
