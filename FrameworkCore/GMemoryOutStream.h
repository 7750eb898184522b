#pragma once
#include <cstdint>

#include "GOutStream.h"

class GBuffer;

// An output stream that appends to a GBuffer: the caller's (reference form) or
// its own (pointer form). Not copyable.
class GMemoryOutStream : public GOutStream {
public:
    explicit GMemoryOutStream(GBuffer& buffer);
    explicit GMemoryOutStream(GBuffer* buffer);
    ~GMemoryOutStream() override;
    GMemoryOutStream(const GMemoryOutStream&) = delete;
    GMemoryOutStream& operator=(const GMemoryOutStream&) = delete;

    int32_t Write(const GBuffer& data) override;

private:
    GBuffer* mBuffer;
    bool mOwnsBuffer;
};
