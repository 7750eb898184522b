#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GSizeBase.h"
#include "GTable.h"

class GInStream;
class GScanline;

// A sliding window of decoded source rows for the image filters. Rows outside
// the image stand for the nearest edge row, and each row read can carry
// copies of its first and last pixels beyond its ends (the edge sizes), so a
// filter reads neighbours without bounds checks. The window only moves
// forward and each source row is read and decoded once. A source that ends
// early gives rows completed with zero bytes. The source is borrowed.
class GScanlineCache {
public:
    GScanlineCache();
    GScanlineCache(const GScanlineCache& other);
    GScanlineCache& operator=(const GScanlineCache& other);
    ~GScanlineCache();

    void Initialize(GInStream* source, const GSizeBase<int32_t>& size, int32_t components, int32_t bytesPerSample);
    // Another source at the same place (a clone's own source).
    void SetSource(GInStream* source) { mSource = source; }
    // Pixels replicated beyond the left and right end of every row read from
    // now on.
    void SetEdgeSizes(int32_t left, int32_t right);

    // One read of pixels pixels, completed with zero bytes.
    void EnsuredReadLine(GBuffer& row, int32_t pixels);
    // The next source row with its edges: pixel x of the image is pixel
    // x + left edge of the row.
    void ReadNextLine(GBuffer& row);
    // Makes the window hold rows first to last. A window asked to move
    // backward (first below the current first) is left as it is.
    void BuildCache(int32_t first, int32_t last);

    GScanline& Get(int32_t index) { return *mLines[index]; }
    const GScanline& Get(int32_t index) const { return *mLines[index]; }
    int32_t NrLines() const { return mLines.GetCount(); }
    int32_t GetFirst() const { return mFirst; }
    int32_t GetLast() const { return mLast; }

private:
    void CopyFrom(const GScanlineCache& other);
    void DeleteLines();
    // The scanline of source row row (not yet read), reading and dropping
    // the rows before it.
    GScanline* ReadRow(int32_t row);

    GInStream* mSource;
    int32_t mWidth;
    int32_t mHeight;
    int32_t mComponents;
    int32_t mBytesPerSample;
    GTable<GScanline*> mLines;
    int32_t mRowBytes;
    int32_t mFirst;
    int32_t mLast;
    GBuffer mScratch;
    int32_t mLeftEdge;
    int32_t mRightEdge;
    // The next source row to read: rows before it were read once already.
    int32_t mNextSourceRow;
    GBuffer mPiece;
};
