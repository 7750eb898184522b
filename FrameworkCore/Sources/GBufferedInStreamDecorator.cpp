/*
 * Wraps a GInStream in a cache of blocks read from it, so that bytes already delivered can be
 * pushed back with Unread or RollBack. Read copies from the current block and then calls
 * SwapAndFillBuffer, which either reads a new block of up to mBufferSize bytes from the source or,
 * after an Unread reached the previous block, swaps back to the block that was current. Only the
 * current and previous blocks are kept, which bounds how far Unread can go back. SetRollBackPoint
 * starts counting delivered bytes, and RollBack unreads that many.
 */
#include "GBufferedInStreamDecorator.h"

#include <algorithm>

// Given a reference, the decorator does not own the source. The buffer size is raised to at least
// 1.
GBufferedInStreamDecorator::GBufferedInStreamDecorator(GInStream& source, int32_t bufferSize)
    : mBufferSize(std::max(bufferSize, int32_t(1))),
      mSource(&source),
      mOwnsSource(false),
      mInPrevious(false),
      mHasBlock(false),
      mCursor(0),
      mBlockStart(0),
      mBlockEnd(0),
      mRollbackCount(-1)
{
}

GBufferedInStreamDecorator::GBufferedInStreamDecorator(GInStream* source, int32_t bufferSize)
    : mBufferSize(std::max(bufferSize, int32_t(1))),
      mSource(source),
      mOwnsSource(true),
      mInPrevious(false),
      mHasBlock(false),
      mCursor(0),
      mBlockStart(0),
      mBlockEnd(0),
      mRollbackCount(-1)
{
}

// The source is cloned for the copy; if cloning gives null, the copy can deliver only the bytes it
// has already cached.
GBufferedInStreamDecorator::GBufferedInStreamDecorator(const GBufferedInStreamDecorator& other)
    : GBufferedInStreamDecorator(other, other.mSource ? other.mSource->CreateClone() : nullptr)
{
}

GBufferedInStreamDecorator::GBufferedInStreamDecorator(const GBufferedInStreamDecorator& other,
                                                       GInStream* clonedSource)
    : GBufferedInStream(other),
      mBufferSize(other.mBufferSize),
      mSource(clonedSource),
      mOwnsSource(true),
      mCurrent(other.mCurrent),
      mPrevious(other.mPrevious),
      mSpare(other.mSpare),
      mInPrevious(other.mInPrevious),
      mHasBlock(other.mHasBlock),
      mCursor(other.mCursor),
      mBlockStart(other.mBlockStart),
      mBlockEnd(other.mBlockEnd),
      mRollbackCount(other.mRollbackCount)
{
}

GBufferedInStreamDecorator::~GBufferedInStreamDecorator()
{
    if (mOwnsSource)
        delete mSource;
}

// Unlike the copy constructor, this returns null when the source cannot be cloned.
GInStream* GBufferedInStreamDecorator::CreateClone() const
{
    GInStream* source = mSource ? mSource->CreateClone() : nullptr;
    if (!source)
        return nullptr;
    return new GBufferedInStreamDecorator(*this, source);
}

bool GBufferedInStreamDecorator::SwapAndFillBuffer()
{
    if (mInPrevious) {
        mInPrevious = false;
        // After an Unread into the previous block, the block that was current still sits in
        // mPrevious, so swapping returns to it without reading again.
        mCurrent.Swap(mPrevious);
    } else {
        // A copy whose source could not be cloned has nothing more to read.
        if (!mSource)
            return false;
        mSpare.Clear();
        // A read that delivers nothing ends the stream, and the cached blocks are left unchanged.
        if (mSource->Read(mSpare, mBufferSize) < 1)
            return false;
        // The old previous block becomes the spare, the current one the
        // previous, the freshly read one the current.
        mPrevious.Swap(mSpare);
        mCurrent.Swap(mPrevious);
        mSpare.Clear();
    }
    mHasBlock = true;
    mCursor = mBlockStart = 0;
    mBlockEnd = mCurrent.GetLength();
    return true;
}

void GBufferedInStreamDecorator::ReadFromCache(GBuffer& out, int32_t& n)
{
    const int32_t take = std::min(n, CursorToEnd());
    if (take <= 0)
        return;
    out.AppendByteArray(mCurrent.GetPtr() + mCursor, take);
    mCursor += take;
    n -= take;
}

int32_t GBufferedInStreamDecorator::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    // A max of zero or less reports -1, the same value as end of stream.
    if (max <= 0)
        return -1;
    out.Allocate(max);
    int32_t wanted = max;
    ReadFromCache(out, wanted);
    while (wanted > 0 && SwapAndFillBuffer())
        ReadFromCache(out, wanted);
    const int32_t delivered = max - wanted;
    // Only bytes actually delivered count toward an open rollback point.
    RegisterRollbackChars(delivered);
    return delivered > 0 ? delivered : -1;
}

void GBufferedInStreamDecorator::Reset()
{
    if (mSource)
        mSource->Reset();
    mCurrent.Clear();
    mPrevious.Clear();
    mInPrevious = false;
    mHasBlock = false;
    mCursor = mBlockStart = mBlockEnd = 0;
    mRollbackCount = -1;
}

int32_t GBufferedInStreamDecorator::Unread(int32_t n)
{
    if (n <= 0)
        return 0;
    // Unread first steps back inside the current block, no further than its start. For example,
    // with the cursor at 10 and n 15, it goes back 10 here and then takes 5 from the end of the
    // previous block.
    int32_t back = mHasBlock ? std::max(0, std::min(n, mCursor - mBlockStart)) : 0;
    mCursor -= back;
    // The previous block is entered at most once. If the cursor is already in it, or the block is
    // too short, fewer than n bytes go back, and the return value gives the real count.
    if (back < n && !mInPrevious) {
        mCurrent.Swap(mPrevious);
        mInPrevious = true;
        mHasBlock = true;
        mBlockStart = 0;
        mCursor = mBlockEnd = mCurrent.GetLength();
        const int32_t more = std::min(n - back, mCurrent.GetLength());
        mCursor -= more;
        back += more;
    }
    // Unread bytes no longer count since the rollback point, and going back past that point drops
    // it.
    if (mRollbackCount != -1) {
        mRollbackCount -= back;
        if (mRollbackCount < 0)
            mRollbackCount = -1;
    }
    return back;
}

void GBufferedInStreamDecorator::SetRollBackPoint()
{
    mRollbackCount = 0;
}

int32_t GBufferedInStreamDecorator::RollBack()
{
    const int32_t count = mRollbackCount;
    mRollbackCount = -1;
    // Without a rollback point the result is -1; with a point set and nothing read since, it is 0.
    if (count > 0)
        return Unread(count);
    return count;
}

void GBufferedInStreamDecorator::RegisterRollbackChars(int32_t n)
{
    if (mRollbackCount != -1)
        mRollbackCount += n;
}
