/*
 * Reads a source stream in lines of mLineLength bytes and adds padCount zero bytes after each
 * line. Read gathers lines until it holds max bytes or the source gives a short or empty line. It
 * returns at most max bytes and keeps the rest in mLeftover for the next call. The padder owns its
 * source unless it was built from a reference, and copies clone the source through CreateClone.
 */
#include "GLinePadder.h"

#include <algorithm>

namespace {

GBuffer Zeros(int32_t n)
{
    GBuffer zeros;
    if (n > 0) {
        zeros.SetLength(n);
        std::fill_n(zeros.GetWritePtr(), n, 0);
    }
    return zeros;
}

}  // namespace

GLinePadder::GLinePadder(GInStream& source, int32_t lineLength, int32_t padCount)
    : mSource(&source), mLineLength(lineLength), mPadding(Zeros(padCount))
{
    // The reference constructor gives up ownership, so the caller's stream is not deleted with the
    // padder.
    mSource.Release();
}

GLinePadder::GLinePadder(GInStream* source, int32_t lineLength, int32_t padCount)
    : mSource(source), mLineLength(lineLength), mPadding(Zeros(padCount))
{
}

GLinePadder::GLinePadder(const GLinePadder& other)
    : GInStream(other),
      mSource(other.mSource.Get() ? other.mSource->CreateClone() : nullptr),
      mLineLength(other.mLineLength),
      mPadding(other.mPadding),
      mLeftover(other.mLeftover)
{
}

GLinePadder& GLinePadder::operator=(GLinePadder& other)
{
    if (this == &other)
        return *this;
    mSource = other.mSource;
    mLineLength = other.mLineLength;
    mPadding = other.mPadding;
    mLeftover = other.mLeftover;
    return *this;
}

GInStream* GLinePadder::CreateClone() const
{
    if (!mSource.Get())
        return nullptr;
    GLinePadder* clone = new GLinePadder(*this);
    // If the source's CreateClone gives null, the copy has no source and is discarded.
    if (!clone->mSource.Get()) {
        delete clone;
        return nullptr;
    }
    return clone;
}

int32_t GLinePadder::Read(GBuffer& out, int32_t max)
{
    out.Swap(mLeftover);
    mLeftover.Clear();
    GBuffer line;
    // A padder without a source pads nothing.
    while (mSource.Get() && out.GetLength() < max) {
        // With a line length of 80 and 2 pad bytes, each full line adds 82 bytes; a last line of
        // 50 bytes adds 52 and ends the loop.
        const int32_t got = mSource->Read(line, mLineLength);
        if (got > 0) {
            out += line;
            out += mPadding;
        }
        // A line length below 1 can only read nothing.
        if (got < 1 || got < mLineLength)
            break;
    }
    const int32_t keep = std::max(max, 0);
    // Bytes beyond max wait in mLeftover and come first on the next Read.
    if (out.GetLength() > keep) {
        out.GetSubBuffer(mLeftover, keep, out.GetLength() - keep);
        out.SetLength(keep);
    }
    // The end is -1 like every stream's, or callers that read until -1 spin.
    return out.GetLength() > 0 ? out.GetLength() : -1;
}

void GLinePadder::Reset()
{
    if (mSource.Get())
        mSource->Reset();
    mLeftover.Clear();
}
