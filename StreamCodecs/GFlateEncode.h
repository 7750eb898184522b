#pragma once
#include <cstdint>

#include "GAutoPtr.h"
#include "GBuffer.h"
#include "GInStream.h"

struct z_stream_s;

// Deflates its source into the zlib format (PDF's FlateDecode) at a level from
// 0 to 9; levels outside are clamped, so -1 gives 0 (stored blocks), not
// zlib's default. The source is read in chunks of 102,400 bytes, the first one
// at construction; a source shorter than a chunk is taken to end there. An
// empty source gives no data at all, not even an empty zlib stream. zlib
// writes into a block of fixed size that Read hands out, so the bytes never
// depend on the request sizes (at level 0 the stored blocks would). zlib
// failures throw GSimpleException 2455. The reference form borrows the
// source, the pointer form owns it.
class GFlateEncode : public GInStream {
public:
    static const int32_t cChunkSize = 102400;

    // Reads the first chunk; throws 2455 when zlib cannot start.
    GFlateEncode(GInStream& source, int32_t level);
    GFlateEncode(GInStream* source, int32_t level);
    ~GFlateEncode() override;
    GFlateEncode(const GFlateEncode&) = delete;
    GFlateEncode& operator=(const GFlateEncode&) = delete;

    // A new encoder over the source's clone that compresses again from the
    // start and drops what this one has delivered. Null when the source cannot
    // be cloned.
    GInStream* CreateClone() const override;
    // A request of 0 or fewer bytes gives 0, or -1 once everything is
    // delivered.
    int32_t Read(GBuffer& out, int32_t max) override;
    // Reads the first chunk again at once.
    void Reset() override;

private:
    enum { eMoreInput = 0, eLastChunk = 1, eFinished = 2 };
    static const int32_t cOutputBlock = 65536;

    // The start shared by the constructors and Reset.
    virtual void CommonConstructor(int32_t level);
    // Hands zlib the next chunk of the source.
    void ReadChunk();
    // One deflate call into the output block.
    void Deflate();
    void FreeZStream();
    bool Finished() const { return mInputState == eFinished && mOutputPos >= mOutput.GetLength(); }

    GAutoPtr<GInStream, GDeletePtr> mSource;
    z_stream_s* mZStream;
    GBuffer mInput;
    int32_t mInputState;
    int32_t mLevel;
    int64_t mDelivered;
    GBuffer mOutput;  // compressed bytes from mOutputPos on are not delivered yet
    int32_t mOutputPos;
};
