/*
 * Presents a window of a source stream that starts at mStart and lasts mLength bytes, or runs to
 * the source's end when mLength is -1. The stream owns its source, using a clone when built from a
 * reference, and positions it with Reset and Skip. mPosition is kept in source offsets, and every
 * read and skip is cut at the window's end.
 */
#include "GPartialInStream.h"

#include <algorithm>

#include "GBuffer.h"

GPartialInStream::GPartialInStream(GInStream& source, int64_t start, int64_t length)
    : GPartialInStream(source.CreateClone(), start, length)
{
}

GPartialInStream::GPartialInStream(GInStream* source, int64_t start, int64_t length)
    : mSource(source), mStart(start), mPosition(start), mLength(length)
{
    Reset();
}

GPartialInStream::~GPartialInStream()
{
    delete mSource;
}

GInStream* GPartialInStream::CreateClone() const
{
    GInStream* source = mSource ? mSource->CreateClone() : nullptr;
    if (!source)
        return nullptr;
    GPartialInStream* clone = new GPartialInStream(source, mStart, mLength);
    // Rebuilding at the start and skipping the offset places the clone at this stream's place in
    // the window.
    clone->Skip(mPosition - mStart);
    return clone;
}

// Example: with start 100, length 50 and position 130, a request for 40 is cut to 20.
int64_t GPartialInStream::CutToWindow(int64_t n) const
{
    if (mLength == -1)
        return n;
    return std::min(n, mStart + mLength - mPosition);
}

int32_t GPartialInStream::Read(GBuffer& out, int32_t max)
{
    // Without a source, or at the window's end, a read reports -1.
    const int64_t n = mSource ? CutToWindow(max) : 0;
    if (n <= 0) {
        out.Clear();
        return -1;
    }
    const int32_t got = mSource->Read(out, int32_t(n));
    if (got > 0)
        mPosition += got;
    return got;
}

int64_t GPartialInStream::Skip(int64_t n)
{
    n = mSource ? CutToWindow(n) : 0;
    if (n <= 0)
        return 0;
    const int64_t passed = mSource->Skip(n);
    mPosition += passed;
    return passed;
}

void GPartialInStream::Reset()
{
    // The reference form over a stream that cannot be cloned has no source:
    // it delivers nothing.
    if (mSource) {
        mSource->Reset();
        // Skipping the source forward by mStart brings it to the window's start.
        mSource->Skip(mStart);
    }
    mPosition = mStart;
}

// Only the length changes, so a length shorter than what was already read makes later reads return
// -1 and skips return 0.
void GPartialInStream::SetPartialLength(int64_t length)
{
    mLength = length;
}

void GPartialInStream::CopyWindowFrom(const GPartialInStream& other)
{
    if (&other == this)
        return;
    // Cloning before the delete leaves this stream intact if cloning throws.
    GInStream* source = other.mSource ? other.mSource->CreateClone() : nullptr;
    delete mSource;
    mSource = source;
    mStart = other.mStart;
    mPosition = other.mPosition;
    mLength = other.mLength;
}
