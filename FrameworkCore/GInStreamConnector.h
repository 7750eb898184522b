#pragma once
#include <cstdint>

#include "GInStream.h"
#include "GTable.h"

// Several sources read one after the other as one stream. A source that
// delivers fewer bytes than asked has ended and the next one follows. Not
// copyable: copies would share the sources.
class GInStreamConnector : public GInStream {
public:
    // Copies the list; with ownSources the connector deletes the sources.
    GInStreamConnector(GTable<GInStream*>& sources, bool ownSources);
    ~GInStreamConnector() override;
    GInStreamConnector(const GInStreamConnector&) = delete;
    GInStreamConnector& operator=(const GInStreamConnector&) = delete;

    // Over clones of every source (owned), at the same source; null when a
    // source cannot be cloned.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

protected:
    // An empty concatenation that a derived class fills.
    explicit GInStreamConnector(bool ownSources);

    GTable<GInStream*> mSources;
    bool mOwnSources;
    int32_t mCurrentIndex;
};
