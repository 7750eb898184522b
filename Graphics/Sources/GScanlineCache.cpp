/*
 * Keeps a sliding window of decoded scanlines, rows mFirst through mLast, read forward from a
 * stream so that filters can look at neighbouring rows. BuildCache moves the window forward,
 * keeping the rows it shares with the old window and reading only the new ones. Rows above or
 * below the image repeat the nearest edge row, and when edge sizes are set, each row is widened
 * with copies of its first and last pixels. mNextSourceRow counts the rows already consumed from
 * the stream, so Initialize must come first, and a request to move the window back is ignored.
 */
#include "GScanlineCache.h"

#include <algorithm>
#include <cstring>

#include "GInStream.h"
#include "GScanline.h"

GScanlineCache::GScanlineCache()
    : mSource(nullptr), mWidth(0), mHeight(0), mComponents(0), mBytesPerSample(1), mRowBytes(0), mFirst(-1),
      mLast(-1), mLeftEdge(0), mRightEdge(0), mNextSourceRow(0)
{
}

GScanlineCache::GScanlineCache(const GScanlineCache& other) : GScanlineCache()
{
    // Delegating to the default constructor means CopyFrom's DeleteLines runs on an empty table.
    CopyFrom(other);
}

GScanlineCache& GScanlineCache::operator=(const GScanlineCache& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

GScanlineCache::~GScanlineCache()
{
    DeleteLines();
}

void GScanlineCache::CopyFrom(const GScanlineCache& other)
{
    // Deep-copies every scanline but shares the source stream pointer, so both caches then read
    // forward from the same stream with separate row counters.
    DeleteLines();
    mSource = other.mSource;
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mComponents = other.mComponents;
    mBytesPerSample = other.mBytesPerSample;
    mRowBytes = other.mRowBytes;
    mFirst = other.mFirst;
    mLast = other.mLast;
    mLeftEdge = other.mLeftEdge;
    mRightEdge = other.mRightEdge;
    mNextSourceRow = other.mNextSourceRow;
    mLines.SetAllocation(other.mLines.GetCount());
    for (int32_t i = 0; i < other.mLines.GetCount(); ++i)
        mLines.Append(new GScanline(*other.mLines[i]));
}

void GScanlineCache::DeleteLines()
{
    mLines.DeleteAll();
}

void GScanlineCache::Initialize(GInStream* source, const GSizeBase<int32_t>& size, int32_t components,
                                int32_t bytesPerSample)
{
    DeleteLines();
    mSource = source;
    mWidth = size.GetWidth();
    mHeight = size.GetHeight();
    mComponents = components;
    mBytesPerSample = bytesPerSample;
    // Bytes in one row of the image, not counting the edges.
    mRowBytes = components * mWidth * bytesPerSample;
    mFirst = -1;
    mLast = -1;
    mNextSourceRow = 0;
}

void GScanlineCache::SetEdgeSizes(int32_t left, int32_t right)
{
    mLeftEdge = left;
    mRightEdge = right;
}

void GScanlineCache::EnsuredReadLine(GBuffer& row, int32_t pixels)
{
    // Pads a short or failed read with zeros up to the full byte count, so a stream that ends
    // early yields zero-filled rows; a count of zero or less leaves row empty.
    const int32_t bytes = pixels * mComponents * mBytesPerSample;
    if (bytes <= 0 || !mSource || mSource->Read(row, bytes) < 1)
        row.Clear();
    const int32_t got = row.GetLength();
    if (got < bytes) {
        row.SetLength(bytes);
        std::memset(row.GetWritePtr() + got, 0, size_t(bytes - got));
    }
}

void GScanlineCache::ReadNextLine(GBuffer& row)
{
    // Without edges, the row is read straight into the caller's buffer.
    if (mLeftEdge == 0 && mRightEdge == 0)
        return EnsuredReadLine(row, mWidth);
    const size_t pixel = size_t(mComponents) * size_t(mBytesPerSample);
    const int32_t total = mLeftEdge + mWidth + mRightEdge;
    // With width 4, edges of 2 and 1, and 3 one-byte components, the row is 7 pixels, which is 21
    // bytes.
    row.SetLength(int32_t(size_t(total) * pixel));
    unsigned char* out = row.GetWritePtr();
    // A zero-width image has no pixel to copy into the edges, so the widened row is all zeros.
    if (mWidth <= 0) {
        if (row.GetLength() > 0)
            std::memset(out, 0, size_t(total) * pixel);
        return;
    }
    // The image pixels in one read (what three reads of the first, middle
    // and last pixels would deliver), then the edge copies around them.
    EnsuredReadLine(mPiece, mWidth);
    unsigned char* image = out + size_t(mLeftEdge) * pixel;
    std::memcpy(image, mPiece.GetPtr(), size_t(mWidth) * pixel);
    for (int32_t k = 0; k < mLeftEdge; ++k)
        std::memcpy(out + size_t(k) * pixel, image, pixel);
    const unsigned char* last = image + size_t(mWidth - 1) * pixel;
    for (int32_t k = 0; k < mRightEdge; ++k)
        std::memcpy(image + size_t(mWidth + k) * pixel, last, pixel);
}

GScanline* GScanlineCache::ReadRow(int32_t row)
{
    // Rows between the last one consumed and the one wanted are read and discarded. The returned
    // scanline belongs to the caller, and it is freed here if SetData throws.
    while (mNextSourceRow < row) {
        EnsuredReadLine(mScratch, mWidth);
        ++mNextSourceRow;
    }
    ReadNextLine(mScratch);
    ++mNextSourceRow;
    GScanline* line = new GScanline(mBytesPerSample, mComponents);
    try {
        line->SetData(mScratch);
    } catch (...) {
        delete line;
        throw;
    }
    return line;
}

void GScanlineCache::BuildCache(int32_t first, int32_t last)
{
    const bool empty = mLines.GetCount() == 0;
    if (!empty && first == mFirst && last == mLast)
        return;
    // A window that would move back, or an empty request with last < first, is ignored, because
    // the stream cannot be read again.
    if ((!empty && first < mFirst) || last < first)
        return;
    // Rows of the old window that the new one shares stay; the newest old
    // row stays too while the new rows may still copy it.
    GTable<GScanline*> lines;
    lines.SetAllocation(last - first + 1);
    GScanline* newest = nullptr;
    // Window 3..7 moving to 5..9 keeps rows 5, 6 and 7 and frees rows 3 and 4; moving to 10..12
    // keeps none, but holds row 7 aside as the newest.
    for (int32_t i = 0; i < mLines.GetCount(); ++i) {
        const int32_t row = mFirst + i;
        if (row >= first && row <= last)
            lines.Append(mLines[i]);
        else if (row == mLast)
            newest = mLines[i];
        else
            delete mLines[i];
    }
    mLines.RemoveAll();
    mLines = lines;
    const int32_t kept = mLines.GetCount();
    try {
        for (int32_t row = first + kept; row <= last; ++row) {
            // Rows outside the image are clamped to its edge rows: row -2 reads row 0, and with 10
            // rows, row 12 reads row 9.
            const int32_t source = std::min(std::max(row, 0), mHeight - 1);
            GScanline* line;
            if (mHeight <= 0) {
                line = new GScanline(mBytesPerSample, mComponents);
                // A row of zeros: the image has no rows to read.
                mScratch.SetLength(int32_t(size_t(mLeftEdge + mWidth + mRightEdge) * size_t(mComponents) *
                                           size_t(mBytesPerSample)));
                if (mScratch.GetLength() > 0)
                    std::memset(mScratch.GetWritePtr(), 0, size_t(mScratch.GetLength()));
                line->SetData(mScratch);
            } else if (source >= mNextSourceRow) {
                // A source row not yet consumed is read from the stream, skipping any rows in
                // between.
                line = ReadRow(source);
            } else {
                // An edge row read before: the newest row there is.
                const GScanline* model = mLines.GetCount() > 0 ? mLines[mLines.GetCount() - 1] : newest;
                line = model ? new GScanline(*model) : ReadRow(source);
            }
            mLines.Append(line);
        }
    } catch (...) {
        // On failure the partial window is discarded and marked unset, so the next BuildCache
        // starts afresh.
        delete newest;
        DeleteLines();
        mFirst = mLast = -1;
        throw;
    }
    // The held-aside row is freed only after every new row has had the chance to copy it.
    delete newest;
    mFirst = first;
    mLast = last;
}
