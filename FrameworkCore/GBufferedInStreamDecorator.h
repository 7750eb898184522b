#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GBufferedInStream.h"

// Gives look-back to any input stream: the source is read in blocks of the
// buffer size, and the block before the current one is kept so that a reader
// can step back across a block boundary (never further than the start of the
// previous block). The buffer size must be at least the largest step back its
// users make. The reference form borrows the source, the pointer form owns it.
// A copy clones the source and owns the clone, so it reads on independently.
class GBufferedInStreamDecorator : public GBufferedInStream {
public:
    GBufferedInStreamDecorator(GInStream& source, int32_t bufferSize);
    GBufferedInStreamDecorator(GInStream* source, int32_t bufferSize);
    GBufferedInStreamDecorator(const GBufferedInStreamDecorator& other);
    GBufferedInStreamDecorator& operator=(const GBufferedInStreamDecorator&) = delete;
    ~GBufferedInStreamDecorator() override;

    // Null when the source cannot be cloned.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;
    int32_t Unread(int32_t n) override;
    void SetRollBackPoint() override;
    int32_t RollBack() override;

protected:
    // Moves to the next block: back into the later block after a step back,
    // else a new block from the source. False when the source has ended.
    bool SwapAndFillBuffer();
    // Appends up to n bytes from the cursor to out and lowers n by as many.
    void ReadFromCache(GBuffer& out, int32_t& n);
    void RegisterRollbackChars(int32_t n);

private:
    GBufferedInStreamDecorator(const GBufferedInStreamDecorator& other, GInStream* clonedSource);

    int32_t CursorToEnd() const { return mHasBlock ? mBlockEnd - mCursor : 0; }

    int32_t mBufferSize;
    GInStream* mSource;
    bool mOwnsSource;
    GBuffer mCurrent;
    GBuffer mPrevious;
    GBuffer mSpare;
    bool mInPrevious;
    // Offsets into mCurrent; meaningless until the first block (mHasBlock).
    bool mHasBlock;
    int32_t mCursor;
    int32_t mBlockStart;
    int32_t mBlockEnd;
    int32_t mRollbackCount;
};
