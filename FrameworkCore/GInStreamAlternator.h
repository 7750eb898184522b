#pragma once
#include <cstdint>

#include "GInStream.h"
#include "GTable.h"

// A fixed-length chunk from each of several sources in turn, round robin. The
// alternation ends for good (until Reset) at the first source that delivers
// fewer bytes than its turn asks. Not copyable: copies would share sources.
class GInStreamAlternator : public GInStream {
public:
    struct tInStream {
        GInStream* stream;
        bool owned;           // the alternator deletes the stream
        int32_t chunkLength;  // bytes taken from this source per turn
    };

    // Copies the list. Sources whose chunk length is below 1 take no turns.
    explicit GInStreamAlternator(const GTable<tInStream>& sources);
    ~GInStreamAlternator() override;
    GInStreamAlternator(const GInStreamAlternator&) = delete;
    GInStreamAlternator& operator=(const GInStreamAlternator&) = delete;

    // Over clones of every source (owned), at the same place of the same turn;
    // null when a source cannot be cloned.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    // The first index, or -1 when no source takes a turn.
    int32_t FirstIndex() const;
    void MoveToNextSource();

    GTable<tInStream> mSources;
    int32_t mCurrentIndex;  // -1: ended
    int32_t mChunkRead;     // bytes read from the current chunk
};
