#include "JBIG2Bitmap.h"

#include <algorithm>
#include <cstring>

namespace {

// Eight pixels of a row starting at pixel `bit` (which may lie outside the
// row: pixels there read 0), in one byte, first pixel highest.
inline uint8_t Fetch8(const uint8_t* row, int32_t bytesPerRow, int64_t bit)
{
    const int64_t byte = bit >> 3;  // floor, also below 0
    const int shift = int(bit & 7);
    const uint32_t hi = (byte >= 0 && byte < bytesPerRow) ? row[byte] : 0;
    const uint32_t lo = (byte + 1 >= 0 && byte + 1 < bytesPerRow) ? row[byte + 1] : 0;
    return uint8_t(((hi << 8 | lo) << shift) >> 8);
}

inline uint8_t Apply(uint8_t d, uint8_t s, int op)
{
    switch (op) {
    case 0:
        return d | s;
    case 1:
        return d & s;
    case 2:
        return d ^ s;
    case 3:
        return uint8_t(~(d ^ s));
    default:
        return s;
    }
}

}  // namespace

JBIG2Bitmap::JBIG2Bitmap(uint32_t number, int32_t width, int32_t height)
    : JBIG2Segment(number), mWidth(width), mHeight(height), mBytesPerRow(int32_t((int64_t(width) + 7) / 8)),
      mData(size_t(height) * size_t(mBytesPerRow), 0)
{
}

std::unique_ptr<JBIG2Bitmap> JBIG2Bitmap::Copy() const
{
    auto copy = std::make_unique<JBIG2Bitmap>(GetNumber(), mWidth, mHeight);
    copy->mData = mData;
    return copy;
}

void JBIG2Bitmap::SetPixel(int32_t x, int32_t y, int value)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return;
    uint8_t& b = Row(y)[x >> 3];
    const uint8_t bit = uint8_t(0x80 >> (x & 7));
    b = value ? uint8_t(b | bit) : uint8_t(b & ~bit);
}

void JBIG2Bitmap::Fill(int value)
{
    std::fill(mData.begin(), mData.end(), value ? 0xFF : 0x00);
}

void JBIG2Bitmap::DuplicateRow(int32_t y)
{
    if (y > 0 && y < mHeight)
        std::memcpy(Row(y), Row(y - 1), size_t(mBytesPerRow));
}

void JBIG2Bitmap::Grow(int32_t newHeight, int value)
{
    if (newHeight <= mHeight)
        return;
    mData.resize(size_t(newHeight) * size_t(mBytesPerRow), value ? 0xFF : 0x00);
    mHeight = newHeight;
}

std::unique_ptr<JBIG2Bitmap> JBIG2Bitmap::Extract(int64_t x, int64_t y, int32_t width, int32_t height) const
{
    auto part = std::make_unique<JBIG2Bitmap>(0, width, height);
    // Only the rows this bitmap has: the part may be 2^31 - 1 rows high.
    const int64_t firstRow = std::max<int64_t>(0, -y);
    const int64_t endRow = std::min<int64_t>(height, int64_t(mHeight) - y);
    for (int64_t j = firstRow; j < endRow; ++j) {
        const int64_t sy = y + j;
        const uint8_t* src = Row(int32_t(sy));
        uint8_t* dst = part->Row(int32_t(j));
        for (int32_t k = 0; k < part->mBytesPerRow; ++k)
            dst[k] = Fetch8(src, mBytesPerRow, x + int64_t(k) * 8);
        // Pixels past this bitmap's right edge read 0 (its pad bits would
        // show there), and so do the part's own pad bits.
        const int64_t visible = std::min<int64_t>(std::max<int64_t>(int64_t(mWidth) - x, 0), width);
        const int64_t firstByte = visible >> 3;
        if (firstByte < part->mBytesPerRow) {
            dst[firstByte] &= uint8_t(0xFF00 >> (visible & 7));
            std::memset(dst + firstByte + 1, 0, size_t(part->mBytesPerRow - firstByte - 1));
        }
        if (width & 7)
            dst[part->mBytesPerRow - 1] &= uint8_t(0xFF << (8 - (width & 7)));
    }
    return part;
}

namespace {

// One operator over the rows: the operator is fixed per call, and the
// source's bytes come in with one shift for the whole rectangle.
template <int Op>
void CombineRows(const JBIG2Bitmap& source, JBIG2Bitmap& dest, int64_t x, int64_t y, int64_t x0, int64_t x1,
                 int64_t y0, int64_t y1)
{
    const int64_t firstByte = x0 >> 3;
    const int64_t lastByte = (x1 - 1) >> 3;
    const uint8_t firstMask = uint8_t(0xFF >> (x0 - firstByte * 8));
    const uint8_t lastMask = uint8_t(0xFF << (lastByte * 8 + 8 - x1));
    // Destination byte b starts at source pixel b * 8 - x: source bytes k
    // and k + 1 shifted left by `shift`.
    const int64_t start = firstByte * 8 - x;
    const int64_t k0 = start >> 3;  // floor, also below 0
    const int shift = int(start & 7);
    const int32_t sourceBytes = source.GetBytesPerRow();
    for (int64_t dy = y0; dy < y1; ++dy) {
        const uint8_t* src = source.Row(int32_t(dy - y));
        uint8_t* dst = dest.Row(int32_t(dy));
        int64_t k = k0;
        uint32_t hi = (k >= 0 && k < sourceBytes) ? src[k] : 0;
        for (int64_t b = firstByte; b <= lastByte; ++b, ++k) {
            const uint32_t lo = (k + 1 >= 0 && k + 1 < sourceBytes) ? src[k + 1] : 0;
            const uint8_t s = uint8_t(((hi << 8 | lo) << shift) >> 8);
            hi = lo;
            uint8_t mask = 0xFF;
            if (b == firstByte)
                mask &= firstMask;
            if (b == lastByte)
                mask &= lastMask;
            const uint8_t d = dst[b];
            dst[b] = uint8_t((d & ~mask) | (Apply(d, s, Op) & mask));
        }
    }
}

}  // namespace

void JBIG2Bitmap::Combine(const JBIG2Bitmap& source, int64_t x, int64_t y, int op)
{
    const int64_t x0 = std::max<int64_t>(x, 0);
    const int64_t x1 = std::min<int64_t>(x + source.mWidth, mWidth);
    const int64_t y0 = std::max<int64_t>(y, 0);
    const int64_t y1 = std::min<int64_t>(y + source.mHeight, mHeight);
    if (x0 >= x1 || y0 >= y1)
        return;
    switch (op) {
    case 0:
        CombineRows<0>(source, *this, x, y, x0, x1, y0, y1);
        break;
    case 1:
        CombineRows<1>(source, *this, x, y, x0, x1, y0, y1);
        break;
    case 2:
        CombineRows<2>(source, *this, x, y, x0, x1, y0, y1);
        break;
    case 3:
        CombineRows<3>(source, *this, x, y, x0, x1, y0, y1);
        break;
    case 4:
        CombineRows<4>(source, *this, x, y, x0, x1, y0, y1);
        break;
    default:
        // 5 to 7 change nothing.
        break;
    }
}
