#include "GInStreamConnector.h"

#include "GBuffer.h"

GInStreamConnector::GInStreamConnector(GTable<GInStream*>& sources, bool ownSources)
    : mSources(sources), mOwnSources(ownSources), mCurrentIndex(0)
{
}

GInStreamConnector::GInStreamConnector(bool ownSources) : mOwnSources(ownSources), mCurrentIndex(0)
{
}

GInStreamConnector::~GInStreamConnector()
{
    if (!mOwnSources)
        return;
    for (int32_t i = mSources.GetCount() - 1; i >= 0; --i)
        delete mSources[i];
}

GInStream* GInStreamConnector::CreateClone() const
{
    GTable<GInStream*> clones;
    for (int32_t i = 0; i < mSources.GetCount(); ++i) {
        GInStream* clone = mSources[i]->CreateClone();
        if (!clone) {
            for (int32_t k = clones.GetCount() - 1; k >= 0; --k)
                delete clones[k];
            return nullptr;
        }
        clones.Append(clone);
    }
    GInStreamConnector* connector = new GInStreamConnector(clones, true);
    connector->mCurrentIndex = mCurrentIndex;
    return connector;
}

int32_t GInStreamConnector::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (mCurrentIndex >= mSources.GetCount() || max <= 0)
        return -1;
    GBuffer chunk;
    while (out.GetLength() < max) {
        // The first source read goes straight into out; later ones append.
        GInStream& source = *mSources[mCurrentIndex];
        if (out.IsEmpty()) {
            if (source.Read(out, max) < 1)
                out.Clear();
        } else if (source.Read(chunk, max - out.GetLength()) > 0) {
            out += chunk;
        }
        if (out.GetLength() >= max)
            break;
        // A short source has ended; the last one is kept, so that later reads
        // still ask it and get its end.
        if (mCurrentIndex + 1 >= mSources.GetCount())
            break;
        ++mCurrentIndex;
    }
    return out.GetLength() > 0 ? out.GetLength() : -1;
}

void GInStreamConnector::Reset()
{
    for (int32_t i = 0; i < mSources.GetCount(); ++i)
        mSources[i]->Reset();
    mCurrentIndex = 0;
}
