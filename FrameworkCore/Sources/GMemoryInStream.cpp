/*
 * Input stream over a byte buffer held by pointer: the reference constructor borrows it, and the
 * pointer constructor owns and deletes it. Reads copy from the current position. Skip and Unread
 * move that position while keeping it inside the data. A single-use roll-back mark returns the
 * stream to a saved position.
 */
#include "GMemoryInStream.h"

#include <algorithm>

#include "GBuffer.h"

GMemoryInStream::GMemoryInStream(const GBuffer& buffer)
    : mBuffer(&buffer), mOwnsBuffer(false), mPosition(0), mRollBackMark(-1)
{
}

GMemoryInStream::GMemoryInStream(GBuffer* buffer)
    : mBuffer(buffer), mOwnsBuffer(true), mPosition(0), mRollBackMark(-1)
{
}

GMemoryInStream::~GMemoryInStream()
{
    if (mOwnsBuffer)
        delete mBuffer;
}

// The clone owns its own copy of the bytes, so it outlives this stream and any borrowed buffer,
// and it starts at the same position and mark.
GInStream* GMemoryInStream::CreateClone() const
{
    GMemoryInStream* clone = new GMemoryInStream(new GBuffer(*mBuffer));
    clone->mPosition = mPosition;
    clone->mRollBackMark = mRollBackMark;
    return clone;
}

int32_t GMemoryInStream::Remaining() const
{
    return std::max(0, mBuffer->GetLength() - mPosition);
}

int32_t GMemoryInStream::Read(GBuffer& out, int32_t max)
{
    const int32_t n = std::min(max, Remaining());
    // At the end of the data, or when max <= 0, the output is emptied and -1 is returned.
    if (n <= 0) {
        out.Clear();
        return -1;
    }
    out.Set(mBuffer->GetPtr() + mPosition, n);
    mPosition += n;
    return n;
}

int64_t GMemoryInStream::Skip(int64_t n)
{
    if (n <= 0)
        return 0;
    // Skipping stops at the end of the data: with 10 bytes left, Skip(25) moves 10 and returns 10.
    const int32_t passed = int32_t(std::min<int64_t>(n, Remaining()));
    mPosition += passed;
    return passed;
}

void GMemoryInStream::Reset()
{
    mPosition = 0;
    mRollBackMark = -1;
}

int32_t GMemoryInStream::Unread(int32_t n)
{
    // A negative step would move forward past the data; it steps nowhere.
    if (n <= 0)
        return 0;
    // Stepping back past the start stops at 0 and reports only the bytes actually stepped over.
    if (n > mPosition) {
        const int32_t old = mPosition;
        mPosition = 0;
        return old;
    }
    mPosition -= n;
    return n;
}

void GMemoryInStream::SetRollBackPoint()
{
    mRollBackMark = mPosition;
}

// The mark is cleared before returning, so a second RollBack returns -1 until SetRollBackPoint is
// called again.
int32_t GMemoryInStream::RollBack()
{
    const int32_t mark = mRollBackMark;
    mRollBackMark = -1;
    if (mark < 0)
        return -1;
    const int32_t back = mPosition - mark;
    mPosition = mark;
    return back;
}

int32_t GMemoryInStream::GetLength() const
{
    return mBuffer->GetLength();
}
