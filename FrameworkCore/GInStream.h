#pragma once
#include <cstdint>

class GBuffer;

// The pull-model input stream every filter, codec and file reader is. Read
// replaces the content of its buffer with 1 to max bytes and returns their
// number, or empties it and returns -1 at the end of the data. A stream
// delivers fewer bytes than asked only when it has reached its end: filters
// take a short result from their source as that end. One thread at a time.
class GInStream {
public:
    GInStream() = default;
    virtual ~GInStream() = default;

    // A new stream over the same data, owned by the caller, continuing at this
    // stream's position; null for a stream that cannot be cloned.
    virtual GInStream* CreateClone() const = 0;
    virtual int32_t Read(GBuffer& out, int32_t max) = 0;
    // Passes up to n bytes and returns how many; 0 when n <= 0 or at the end.
    // This default reads and drops chunks of at most 1 MiB.
    virtual int64_t Skip(int64_t n);
    // Back to the start of the data (a filter resets its source too).
    virtual void Reset() = 0;

protected:
    GInStream(const GInStream&) = default;
    GInStream& operator=(const GInStream&) = default;
};
