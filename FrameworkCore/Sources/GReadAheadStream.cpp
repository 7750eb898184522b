/*
 * Wraps a source stream with a ReaderThread that reads ahead on a thread of its own; Read, Skip
 * and Reset forward to it. The pointer constructor takes ownership of the source and the reference
 * one does not. The reader is deleted before any owned source, so its thread has returned before
 * the source goes.
 */
#include "GReadAheadStream.h"

#include "GReadAheadStreamReaderThread.h"

namespace {

// The buffer size and count used for every clone, whatever this stream was built with.
enum : int32_t { cCloneBufferSize = 1048576, cCloneBufferCount = 3 };

}  // namespace

GReadAheadStream::GReadAheadStream(GInStream& source, int32_t bufferSize, int32_t bufferCount)
    : mReader(nullptr), mSource(&source), mOwnsSource(false)
{
    Construct(bufferSize, bufferCount);
}

GReadAheadStream::GReadAheadStream(GInStream* source, int32_t bufferSize, int32_t bufferCount)
    : mReader(nullptr), mSource(source), mOwnsSource(true)
{
    Construct(bufferSize, bufferCount);
}

void GReadAheadStream::Construct(int32_t bufferSize, int32_t bufferCount)
{
    try {
        mReader = new ReaderThread(mSource, bufferSize, bufferCount);
    } catch (...) {
        // The stream never existed, so what it was given to own goes too.
        if (mOwnsSource)
            delete mSource;
        throw;
    }
}

GReadAheadStream::~GReadAheadStream()
{
    delete mReader;
    if (mOwnsSource)
        delete mSource;
}

GInStream* GReadAheadStream::CreateClone() const
{
    GInStream* source = mReader->CloneSource();
    // A null clone of the source yields no clone; otherwise the new stream owns the cloned source
    // through the pointer constructor.
    return source ? new GReadAheadStream(source, cCloneBufferSize, cCloneBufferCount) : nullptr;
}

int32_t GReadAheadStream::Read(GBuffer& out, int32_t max)
{
    return mReader->Read(out, max);
}

int64_t GReadAheadStream::Skip(int64_t n)
{
    return mReader->Skip(n);
}

void GReadAheadStream::Reset()
{
    mReader->Reset();
}
