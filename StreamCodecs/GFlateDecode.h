#pragma once
#include <cstdint>

#include "GAutoPtr.h"
#include "GBuffer.h"
#include "GInStream.h"

struct z_stream_s;

// Inflates zlib-format data (PDF's FlateDecode) read from its source in chunks
// of 102,400 bytes. It tolerates what producers commonly leave behind: an
// empty source gives no data, a stream cut short ends with what could be
// decoded, damage after output of the same Read ends the data quietly, and so
// does damage with one blank, line feed or carriage return left over. Other
// failures throw GSimpleException 2455. Whatever follows the end of the zlib
// stream is ignored. The reference form borrows the source, the pointer form
// owns it.
class GFlateDecode : public GInStream {
public:
    static const int32_t cChunkSize = 102400;

    explicit GFlateDecode(GInStream& source);
    explicit GFlateDecode(GInStream* source);
    ~GFlateDecode() override;
    GFlateDecode(const GFlateDecode&) = delete;
    GFlateDecode& operator=(const GFlateDecode&) = delete;

    // A new decoder over the source's clone that inflates again from the start
    // and drops what this one has delivered. Null when the source cannot be
    // cloned.
    GInStream* CreateClone() const override;
    // A request of 0 or fewer bytes gives -1 and reads nothing.
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    enum { eNotStarted = 0, eInflating = 1, eFinished = 2 };

    void Start();
    // Hands zlib the next chunk of the source; false at the source's end.
    bool ReadChunk();
    void EndInflation();
    // What a data error leaves for this Read: quietly the end, or the throw.
    void OnDataError(bool produced);

    GAutoPtr<GInStream, GDeletePtr> mSource;
    int32_t mState;
    z_stream_s* mZStream;
    GBuffer mInput;
    int64_t mDelivered;
};
