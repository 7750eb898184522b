#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "JBIG2StreamInput.h"

class GInStream;

// The JBIG2 decoder's byte source over a GInStream, refilled 4,096 bytes at a
// time. The owning form deletes the stream with itself.
class GJBIG2StreamInput : public JBIG2StreamInput {
public:
    GJBIG2StreamInput(GInStream* source, bool ownsSource);
    ~GJBIG2StreamInput() override;

    // An empty refill gives -1; the next call asks the source again.
    int ReadByte() override
    {
        if (mPosition >= mEnd && !Refill())
            return -1;
        return mData[mPosition++];
    }
    size_t ReadBytes(uint8_t* out, size_t n) override;
    // Streams have no position to give: always -1.
    int GetPosition() override;
    // Resets the source and forgets what was buffered.
    void Restart() override;

private:
    static const int32_t cRefillSize = 4096;

    bool Refill();

    GInStream* mSource;
    GBuffer mBuffer;
    // The buffer's bytes, taken once per refill: GetPtr is a call each time.
    const unsigned char* mData;
    int32_t mPosition;
    int32_t mEnd;
    bool mOwnsSource;
};
