#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "JBIG2Segment.h"

// A bilevel bitmap: rows top first, (width + 7) / 8 bytes each, pixels from
// each byte's most significant bit, 1 black. Kept as a segment when a region
// is intermediate. Sizes are the caller's to check against JBIG2Limits; a new
// bitmap is all 0. Eight bytes follow the last row, so that the word-wise
// operations may read and write back eight bytes from any byte of a row.
class JBIG2Bitmap : public JBIG2Segment {
public:
    JBIG2Bitmap(uint32_t number, int32_t width, int32_t height);
    int GetType() const override { return 0; }

    std::unique_ptr<JBIG2Bitmap> Copy() const;

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    int32_t GetBytesPerRow() const { return mBytesPerRow; }
    uint8_t* GetData() { return mData.data(); }
    const uint8_t* GetData() const { return mData.data(); }
    uint8_t* Row(int32_t y) { return mData.data() + size_t(y) * size_t(mBytesPerRow); }
    const uint8_t* Row(int32_t y) const { return mData.data() + size_t(y) * size_t(mBytesPerRow); }

    // 0 outside the bitmap.
    int GetPixel(int64_t x, int64_t y) const
    {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return 0;
        return (Row(int32_t(y))[x >> 3] >> (7 - (x & 7))) & 1;
    }
    void SetPixel(int32_t x, int32_t y, int value);
    // Every byte 0x00 or 0xFF, pad bits included.
    void Fill(int value);
    // Row y becomes a copy of row y - 1 (row 0 is left alone).
    void DuplicateRow(int32_t y);
    // Grows to the new height with rows of the pixel given; never shrinks.
    void Grow(int32_t newHeight, int value);
    // The rectangle at (x, y); pixels outside this bitmap read 0.
    std::unique_ptr<JBIG2Bitmap> Extract(int64_t x, int64_t y, int32_t width, int32_t height) const;
    // Puts `source` onto this bitmap at (x, y): 0 OR, 1 AND, 2 XOR, 3 XNOR,
    // 4 REPLACE; 5 to 7 change nothing. Pixels outside the covered rectangle
    // and the pad bits stay as they are.
    void Combine(const JBIG2Bitmap& source, int64_t x, int64_t y, int op);

    // Extract and Combine a byte at a time instead of 56 pixels: the plain
    // forms whose results the word-wise ones must give (the tests compare
    // them).
    std::unique_ptr<JBIG2Bitmap> ExtractBytes(int64_t x, int64_t y, int32_t width, int32_t height) const;
    void CombineBytes(const JBIG2Bitmap& source, int64_t x, int64_t y, int op);

private:
    int32_t mWidth;
    int32_t mHeight;
    int32_t mBytesPerRow;
    std::vector<uint8_t> mData;
};
