#pragma once
#include <cstdint>

#include "GInStream.h"

// An input stream that reads its source on a thread of its own: a reader
// thread fills a ring of buffers ahead of the consumer, so that the source's
// latency overlaps with the consumer's work. The source is read from
// construction on. One consumer thread only; the source must not be used by
// anyone else while the stream lives. An error of the source on the reader
// thread is not passed on: the stream ends (Read gives -1 from the next call
// on, Skip 0, and Reset does nothing).
class GReadAheadStream : public GInStream {
public:
    // The reference form borrows the source, the pointer form owns it. Both
    // throw the thread-start error (40253 to 40256) when no reader thread can
    // be started; an owned source is then deleted.
    GReadAheadStream(GInStream& source, int32_t bufferSize, int32_t bufferCount);
    GReadAheadStream(GInStream* source, int32_t bufferSize, int32_t bufferCount);
    // Stops the reader thread and waits for it before the source goes.
    ~GReadAheadStream() override;
    GReadAheadStream(const GReadAheadStream&) = delete;
    GReadAheadStream& operator=(const GReadAheadStream&) = delete;

    // A new read-ahead stream (1 MiB buffers, 3 of them) over a clone of the
    // source taken at the source's own position, which the reader thread has
    // moved past the data in the ring: reset the clone before reading it. Null
    // when the source cannot be cloned.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    int64_t Skip(int64_t n) override;
    // Back to the source's first bytes; a reader that had finished is started
    // again (which may throw the thread-start error).
    void Reset() override;

private:
    class ReaderThread;

    void Construct(int32_t bufferSize, int32_t bufferCount);

    ReaderThread* mReader;
    GInStream* mSource;
    bool mOwnsSource;
};
