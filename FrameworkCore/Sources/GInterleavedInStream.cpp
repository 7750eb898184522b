/*
 * Turns planar data from a source stream into interleaved samples. Fill reads one block per plane
 * into mPlaneBuffers. Interleave then writes sample i of each plane in turn into mCache, cut to
 * the whole samples of the shortest plane. Read hands out mCache and further fills up to max
 * bytes, and keeps any excess in mCache for the next call. The stream owns its source, deletes it,
 * and clones it in CreateClone.
 */
#include "GInterleavedInStream.h"

#include <algorithm>
#include <cstring>

GInterleavedInStream::GInterleavedInStream(GInStream* source, int32_t planes, int32_t blockLength,
                                           int32_t sampleSize)
    : mSource(source), mPlanes(planes), mBlockLength(blockLength), mSampleSize(sampleSize)
{
    // One empty buffer per plane, so Fill can index mPlaneBuffers[p] for every p below mPlanes.
    for (int32_t i = 0; i < planes; ++i)
        mPlaneBuffers.Append(GBuffer());
}

GInterleavedInStream::~GInterleavedInStream()
{
    delete mSource;
}

GInStream* GInterleavedInStream::CreateClone() const
{
    GInStream* source = mSource->CreateClone();
    return source ? new GInterleavedInStream(source, mPlanes, mBlockLength, mSampleSize) : nullptr;
}

bool GInterleavedInStream::Fill()
{
    mCache.Clear();
    // Without whole samples or planes nothing can be interleaved.
    if (mPlanes < 1 || mSampleSize < 1)
        return false;
    // A single plane needs no interleaving, so the block is passed on as read, without the byte
    // exchange that Interleave applies to two-byte samples.
    if (mPlanes == 1) {
        if (mSource->Read(mCache, mBlockLength) < 1)
            mCache.Clear();
        return !mCache.IsEmpty();
    }
    int32_t shortest = mBlockLength;
    for (int32_t p = 0; p < mPlanes; ++p) {
        const int32_t got = mSource->Read(mPlaneBuffers[p], mBlockLength);
        // A negative count counts as 0, so a plane at its end empties the whole block.
        shortest = std::min(shortest, std::max(got, 0));
    }
    // Integer division drops partial samples: planes that read 512, 300 and 512 bytes with 8-byte
    // samples give 300 / 8 = 37 samples, and 4 bytes of each plane are lost.
    Interleave(shortest / mSampleSize);
    return !mCache.IsEmpty();
}

void GInterleavedInStream::Interleave(int32_t samples)
{
    if (samples < 1)
        return;
    // For example, 37 samples of 8 bytes over 3 planes take 888 bytes.
    mCache.SetLength(samples * mSampleSize * mPlanes);
    unsigned char* to = mCache.GetWritePtr();
    for (int32_t i = 0; i < samples; ++i) {
        for (int32_t p = 0; p < mPlanes; ++p) {
            const unsigned char* sample = mPlaneBuffers[p].GetRawData() + i * mSampleSize;
            // The two bytes of each two-byte sample change places; other sizes are copied
            // unchanged.
            if (mSampleSize == 2) {
                to[0] = sample[1];
                to[1] = sample[0];
            } else {
                std::memcpy(to, sample, size_t(mSampleSize));
            }
            to += mSampleSize;
        }
    }
}

int32_t GInterleavedInStream::Read(GBuffer& out, int32_t max)
{
    // Bytes left over from the previous Read come first.
    out.Swap(mCache);
    mCache.Clear();
    while (out.GetLength() < max && Fill())
        out += mCache;
    mCache.Clear();
    // A negative max keeps nothing here, so every byte read moves to mCache.
    const int32_t keep = std::max(max, 0);
    if (out.GetLength() > keep) {
        out.GetSubBuffer(mCache, keep, out.GetLength() - keep);
        out.SetLength(keep);
    }
    // -1 marks the end when nothing at all could be delivered.
    return out.GetLength() > 0 ? out.GetLength() : -1;
}

void GInterleavedInStream::Reset()
{
    mSource->Reset();
    mCache.Clear();
}
