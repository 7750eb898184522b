#include "GReadAheadStreamReaderThread.h"

#include <algorithm>

#include "GMutexLocker.h"
#include "PSystem.h"

namespace {

enum : int32_t { cWaitStep = 5, cStopWaitStep = 10 };

}  // namespace

GReadAheadStream::ReaderThread::ReaderThread(GInStream* source, int32_t bufferSize, int32_t bufferCount)
    // One buffer could never be read while the next is filled: the reader
    // would wait for room that the consumer cannot give.
    : mBufferCount(std::max(bufferCount, int32_t(2))),
      mBufferSize(std::max(bufferSize, int32_t(1))),
      mReadOffset(0),
      mConsumerIndex(-1),
      mProducerIndex(0),
      mHasData(false),
      mFinished(false),
      mFailed(false),
      mStopRequested(false),
      mSource(source),
      mLiveThreads(0)
{
    for (int32_t i = 0; i < mBufferCount; ++i) {
        GBuffer& buffer = mRing.Append(GBuffer());
        buffer.Allocate(mBufferSize);
    }
    PrepareRun();
    StartThread();
}

GReadAheadStream::ReaderThread::~ReaderThread()
{
    mStopRequested = true;
    while (mLiveThreads.load() > 0)
        PSystem::MilliSleep(cStopWaitStep);
}

void GReadAheadStream::ReaderThread::PrepareRun()
{
    mReadOffset = 0;
    mConsumerIndex = -1;
    mProducerIndex = 0;
    mHasData = false;
    mFinished = false;
}

void GReadAheadStream::ReaderThread::StartThread()
{
    ++mLiveThreads;
    try {
        Start();
    } catch (...) {
        --mLiveThreads;
        mFinished = true;
        throw;
    }
}

void GReadAheadStream::ReaderThread::Run()
{
    ReadAhead();
    // Nothing may touch this object after the count drops: the stream's
    // destructor may free it at once.
    --mLiveThreads;
}

void GReadAheadStream::ReaderThread::ReadAhead()
{
    int32_t filled = -1;
    while (FillNext(filled)) {
        WaitForRoom(filled);
        if (mStopRequested) {
            mFinished = true;
            return;
        }
    }
}

bool GReadAheadStream::ReaderThread::FillNext(int32_t& filled)
{
    GMutexLocker lock(mSection);
    const int32_t producer = mProducerIndex;
    int32_t got = -1;
    try {
        // Without a source the data is empty.
        if (mSource)
            got = mSource->Read(mRing[producer], mBufferSize);
    } catch (...) {
        // The consumer learns of it as the end of the data; nothing may
        // escape this thread.
        mFailed = true;
        return false;
    }
    if (got < 1) {
        // Set under the lock, so that Reset knows whether to start a reader.
        mFinished = true;
        return false;
    }
    filled = producer;
    mProducerIndex = Next(producer);
    mHasData = true;
    return true;
}

void GReadAheadStream::ReaderThread::WaitForRoom(int32_t filled)
{
    for (;;) {
        if (mStopRequested)
            return;
        // One load: the consumer may take its first buffer in between.
        const int32_t consumer = mConsumerIndex;
        const bool ringFull = consumer == mProducerIndex || (consumer == -1 && filled == mBufferCount - 1);
        if (!ringFull)
            return;
        PSystem::MilliSleep(cWaitStep);
    }
}

bool GReadAheadStream::ReaderThread::Advance()
{
    const int32_t consumer = mConsumerIndex;
    if (consumer == -1) {
        // Buffer 0 exists only once the reader has published it.
        if (!mHasData)
            return false;
        mConsumerIndex = 0;
        mReadOffset = 0;
        return true;
    }
    if (mReadOffset < mRing[consumer].GetLength())
        return true;
    const int32_t next = Next(consumer);
    while (mProducerIndex == next) {
        if (mFinished || mFailed) {
            if (mProducerIndex == next)
                return false;
            break;
        }
        PSystem::MilliSleep(cWaitStep);
    }
    mConsumerIndex = next;
    mReadOffset = 0;
    return true;
}

int32_t GReadAheadStream::ReaderThread::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (mFailed || max <= 0)
        return -1;
    while (!mHasData && !mFinished && !mFailed)
        PSystem::MilliSleep(cWaitStep);
    // The request at once, unless it exceeds the whole ring: then the buffer
    // grows as the bytes arrive.
    out.Allocate(int32_t(std::min<int64_t>(max, int64_t(mBufferSize) * mBufferCount)));
    while (out.GetLength() < max && Advance()) {
        const GBuffer& buffer = mRing[mConsumerIndex];
        const int32_t n = std::min(max - out.GetLength(), buffer.GetLength() - mReadOffset);
        out.AppendByteArray(buffer.GetRawData() + mReadOffset, n);
        mReadOffset += n;
    }
    // The end is -1 like every stream's, or callers that read until -1 spin.
    return out.GetLength() > 0 ? out.GetLength() : -1;
}

int64_t GReadAheadStream::ReaderThread::Skip(int64_t n)
{
    if (mFailed || n <= 0)
        return 0;
    GMutexLocker lock(mSection);
    int64_t skipped = 0;
    while (skipped < n) {
        const int32_t consumer = mConsumerIndex;
        if (consumer == -1 || mReadOffset >= mRing[consumer].GetLength()) {
            const int32_t next = consumer == -1 ? 0 : Next(consumer);
            const bool ringEmpty = next == mProducerIndex && (consumer != -1 || !mHasData);
            if (ringEmpty) {
                if (mSource && !mFinished && !mFailed)
                    skipped += std::max<int64_t>(mSource->Skip(n - skipped), 0);
                break;
            }
            mConsumerIndex = next;
            mReadOffset = 0;
        }
        const GBuffer& buffer = mRing[mConsumerIndex];
        const int64_t pass = std::min<int64_t>(n - skipped, buffer.GetLength() - mReadOffset);
        mReadOffset += int32_t(pass);
        skipped += pass;
    }
    return skipped;
}

void GReadAheadStream::ReaderThread::Reset()
{
    GMutexLocker lock(mSection);
    if (mFailed)
        return;
    if (mSource)
        mSource->Reset();
    if (!mFinished) {
        // Drop the ring: the consumer stands at the end of the last buffer
        // filled, so its next buffer is the one that gets the first bytes.
        const int32_t producer = mProducerIndex;
        const int32_t consumer = producer == 0 ? mBufferCount - 1 : producer - 1;
        mConsumerIndex = consumer;
        mReadOffset = mRing[consumer].GetLength();
        return;
    }
    PrepareRun();
    lock.ReleaseLock();
    StartThread();
}

GInStream* GReadAheadStream::ReaderThread::CloneSource()
{
    GMutexLocker lock(mSection);
    return mSource ? mSource->CreateClone() : nullptr;
}
