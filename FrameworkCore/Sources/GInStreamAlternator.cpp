#include "GInStreamAlternator.h"

#include <algorithm>

#include "GBuffer.h"

GInStreamAlternator::GInStreamAlternator(const GTable<tInStream>& sources)
    : mSources(sources), mCurrentIndex(0), mChunkRead(0)
{
    mCurrentIndex = FirstIndex();
}

GInStreamAlternator::~GInStreamAlternator()
{
    for (int32_t i = mSources.GetCount() - 1; i >= 0; --i)
        if (mSources[i].owned)
            delete mSources[i].stream;
}

int32_t GInStreamAlternator::FirstIndex() const
{
    // Without a source that takes a turn the rounds would never end.
    for (int32_t i = 0; i < mSources.GetCount(); ++i)
        if (mSources[i].chunkLength > 0)
            return 0;
    return -1;
}

GInStream* GInStreamAlternator::CreateClone() const
{
    GTable<tInStream> clones;
    for (int32_t i = 0; i < mSources.GetCount(); ++i) {
        GInStream* clone = mSources[i].stream->CreateClone();
        if (!clone) {
            for (int32_t k = clones.GetCount() - 1; k >= 0; --k)
                delete clones[k].stream;
            return nullptr;
        }
        clones.Append(tInStream{clone, true, mSources[i].chunkLength});
    }
    GInStreamAlternator* alternator = new GInStreamAlternator(clones);
    alternator->mCurrentIndex = mCurrentIndex;
    alternator->mChunkRead = mChunkRead;
    return alternator;
}

void GInStreamAlternator::MoveToNextSource()
{
    do
        mCurrentIndex = (mCurrentIndex + 1) % mSources.GetCount();
    while (mSources[mCurrentIndex].chunkLength < 1);
    mChunkRead = 0;
}

int32_t GInStreamAlternator::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (mCurrentIndex < 0)
        return -1;
    if (mSources[mCurrentIndex].chunkLength < 1)
        MoveToNextSource();
    GBuffer chunk;
    while (out.GetLength() < max) {
        const tInStream& source = mSources[mCurrentIndex];
        const int32_t ask = std::min(source.chunkLength - mChunkRead, max - out.GetLength());
        int32_t got = source.stream->Read(chunk, ask);
        if (got > 0)
            out += chunk;
        else
            got = 0;
        mChunkRead += got;
        if (got < ask) {
            mCurrentIndex = -1;
            break;
        }
        if (mChunkRead >= source.chunkLength)
            MoveToNextSource();
    }
    return out.GetLength() > 0 ? out.GetLength() : -1;
}

void GInStreamAlternator::Reset()
{
    for (int32_t i = 0; i < mSources.GetCount(); ++i)
        mSources[i].stream->Reset();
    mCurrentIndex = FirstIndex();
    mChunkRead = 0;
}
