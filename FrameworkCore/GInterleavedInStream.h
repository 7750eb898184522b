#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GInStream.h"
#include "GTable.h"

// Planar data (one block per plane and round) interleaved into pixels: sample
// i of plane 0, of plane 1, ..., then sample i + 1. Two-byte samples come out
// with their bytes exchanged. Where the planes of a round differ in length,
// the bytes beyond the shortest are dropped. Owns its source; not copyable.
class GInterleavedInStream : public GInStream {
public:
    // sampleSize is 1 or 2 bytes.
    GInterleavedInStream(GInStream* source, int32_t planes, int32_t blockLength, int32_t sampleSize);
    ~GInterleavedInStream() override;
    GInterleavedInStream(const GInterleavedInStream&) = delete;
    GInterleavedInStream& operator=(const GInterleavedInStream&) = delete;

    // Over a clone of the source, at the source's position: bytes waiting in
    // this stream's cache are not carried over. Null when the source cannot be
    // cloned.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    // Refills the cache with one round; false when it stays empty.
    bool Fill();
    void Interleave(int32_t samples);

    GInStream* mSource;
    int32_t mPlanes;
    int32_t mBlockLength;
    int32_t mSampleSize;
    GBuffer mCache;
    GTable<GBuffer> mPlaneBuffers;
};
