#pragma once
#include <atomic>
#include <cstdint>

#include "GBuffer.h"
#include "GMutexBase.h"
#include "GReadAheadStream.h"
#include "GTable.h"
#include "GThreadBase.h"
#include "PWin32MutexImp.h"
#include "PWin32ThreadImp.h"

// The two sides of a read-ahead stream. The reader thread (Run) fills the ring
// buffer at the producer index and publishes it by moving that index; the
// consumer (Read, Skip, Reset on the stream's thread) takes buffers up to it.
// The reader writes only the buffer at the producer index, and only while the
// consumer is elsewhere, so Read needs no lock; the critical section keeps the
// source to one thread at a time and makes Skip and Reset see the reader
// between two source reads.
class GReadAheadStream::ReaderThread : public GThreadBase<PWin32ThreadImp> {
public:
    // Starts the thread; throws the thread-start error.
    ReaderThread(GInStream* source, int32_t bufferSize, int32_t bufferCount);
    // Asks the thread to stop and waits until it has returned.
    ~ReaderThread() override;

    void Run() override;

    int32_t Read(GBuffer& out, int32_t max);
    int64_t Skip(int64_t n);
    void Reset();
    // A clone of the source, taken between two of the reader's source reads.
    GInStream* CloneSource();

private:
    // Source reads until the end, a stop or an error.
    void ReadAhead();
    // Reads one buffer; false when the reader ends.
    bool FillNext(int32_t& filled);
    void WaitForRoom(int32_t filled);
    // The state of a reader about to start reading the source from where it is.
    void PrepareRun();
    void StartThread();
    // Moves the consumer on when its buffer is used up; false at the end.
    bool Advance();
    int32_t Next(int32_t index) const { return (index + 1) % mBufferCount; }

    GTable<GBuffer> mRing;
    int32_t mBufferCount;
    int32_t mBufferSize;
    int32_t mReadOffset;
    std::atomic<int32_t> mConsumerIndex;
    std::atomic<int32_t> mProducerIndex;
    std::atomic<bool> mHasData;
    std::atomic<bool> mFinished;
    std::atomic<bool> mFailed;
    std::atomic<bool> mStopRequested;
    GMutexBase<PWin32MutexImp> mSection;
    GInStream* mSource;
    // Threads started on this object that have not returned yet; its last
    // decrement is a thread's last touch of the object.
    std::atomic<int32_t> mLiveThreads;
};
