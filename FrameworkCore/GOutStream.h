#pragma once
#include <cstdint>

class GBuffer;

// The push-model output stream. Write takes all of the bytes and returns a
// count (the bytes taken, or what the final target reported).
class GOutStream {
public:
    GOutStream() = default;
    virtual ~GOutStream() = default;

    virtual int32_t Write(const GBuffer& data) = 0;
    virtual int64_t Skip(int64_t) { return 0; }
    virtual void Reset() {}
    virtual void Flush() {}

protected:
    GOutStream(const GOutStream&) = default;
    GOutStream& operator=(const GOutStream&) = default;
};
