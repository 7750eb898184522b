#pragma once
#include <cstdint>

#include "GInStream.h"

// A source padded with a pad byte up to a multiple of the block length. It
// always owns its source: the reference form clones the given stream. Not
// copyable.
class GPaddedInStream : public GInStream {
public:
    GPaddedInStream(GInStream& source, uint32_t blockLength, unsigned char padByte);
    GPaddedInStream(GInStream* source, uint32_t blockLength, unsigned char padByte);
    ~GPaddedInStream() override;
    GPaddedInStream(const GPaddedInStream&) = delete;
    GPaddedInStream& operator=(const GPaddedInStream&) = delete;

    // Null when the source cannot be cloned.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    GInStream* mSource;
    // 64 bits so that sources beyond 4 GiB still pad to a true multiple.
    uint64_t mDelivered;
    uint32_t mBlockLength;
    unsigned char mPadByte;
};
