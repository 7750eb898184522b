#include "JBIG2Bitmap.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// The bytes after the last row (see the class).
const size_t cTail = 8;

// Eight bytes as one word, the first byte highest.
inline uint64_t LoadWord(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

inline void StoreWord(uint8_t* p, uint64_t v)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    std::memcpy(p, &v, sizeof v);
}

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

// 56 pixels of a row from pixel `bit` on, in a word's highest 56 bits (the
// low byte 0). Pixels left of the row read 0; those past its last byte are
// what follows it in the bitmap (the next row or the tail), for the caller
// to mask.
inline uint64_t Fetch56(const uint8_t* row, int32_t bytesPerRow, int64_t bit)
{
    uint64_t w = 0;
    if (bit >= 0) {
        if ((bit >> 3) < bytesPerRow)
            w = LoadWord(row + (bit >> 3)) << (bit & 7);
    } else if (bit > -64) {
        w = LoadWord(row) >> -bit;
    }
    return w & ~uint64_t(0xFF);
}

template <int Op, class T>
inline T Apply(T d, T s)
{
    switch (Op) {
    case 0:
        return T(d | s);
    case 1:
        return T(d & s);
    case 2:
        return T(d ^ s);
    case 3:
        return T(~(d ^ s));
    default:
        return s;
    }
}

// Calls f with the operator as a constant, 0 to 4; 5 to 7 change nothing.
template <int Op = 0, class F>
void ForOperator(int op, F f)
{
    if constexpr (Op <= 4) {
        if (op == Op)
            f(std::integral_constant<int, Op>());
        else
            ForOperator<Op + 1>(op, f);
    }
}

// The part of the destination a source at (x, y) covers: [x0, x1) by
// [y0, y1).
struct Covered {
    int64_t x0, x1, y0, y1;
};

bool Cover(const JBIG2Bitmap& dest, const JBIG2Bitmap& source, int64_t x, int64_t y, Covered& c)
{
    c.x0 = std::max<int64_t>(x, 0);
    c.x1 = std::min<int64_t>(x + source.GetWidth(), dest.GetWidth());
    c.y0 = std::max<int64_t>(y, 0);
    c.y1 = std::min<int64_t>(y + source.GetHeight(), dest.GetHeight());
    return c.x0 < c.x1 && c.y0 < c.y1;
}

// An extracted row's pixels from `visible` on read 0 (the source's pad bits
// would show there), and so do its own pad bits.
void ClearPastEdge(uint8_t* row, int32_t bytesPerRow, int64_t visible, int32_t width)
{
    const int64_t firstByte = visible >> 3;
    if (firstByte < bytesPerRow) {
        row[firstByte] &= uint8_t(0xFF00 >> (visible & 7));
        std::memset(row + firstByte + 1, 0, size_t(bytesPerRow - firstByte - 1));
    }
    if (width & 7)
        row[bytesPerRow - 1] &= uint8_t(0xFF << (8 - (width & 7)));
}

}  // namespace

JBIG2Bitmap::JBIG2Bitmap(uint32_t number, int32_t width, int32_t height)
    : JBIG2Segment(number), mWidth(width), mHeight(height), mBytesPerRow(int32_t((int64_t(width) + 7) / 8)),
      mData(size_t(height) * size_t(mBytesPerRow) + cTail, 0)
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
    const size_t oldEnd = size_t(mHeight) * size_t(mBytesPerRow);
    const size_t newEnd = size_t(newHeight) * size_t(mBytesPerRow);
    mData.resize(newEnd + cTail);
    // The old tail becomes part of the new rows.
    std::fill(mData.begin() + ptrdiff_t(oldEnd), mData.begin() + ptrdiff_t(newEnd), value ? 0xFF : 0x00);
    mHeight = newHeight;
}

std::unique_ptr<JBIG2Bitmap> JBIG2Bitmap::Extract(int64_t x, int64_t y, int32_t width, int32_t height) const
{
    auto part = std::make_unique<JBIG2Bitmap>(0, width, height);
    // A part without pixels has nothing to copy, however many rows it has.
    if (part->mBytesPerRow == 0)
        return part;
    // Only the rows this bitmap has: the part may be 2^31 - 1 rows high.
    const int64_t firstRow = std::max<int64_t>(0, -y);
    const int64_t endRow = std::min<int64_t>(height, int64_t(mHeight) - y);
    const int32_t partBytes = part->mBytesPerRow;
    // Pixels from `visible` on read 0: past this bitmap's right edge (its pad
    // bits would show there) and the part's own pad bits.
    const int64_t visible = std::min<int64_t>(std::max<int64_t>(int64_t(mWidth) - x, 0), width);
    for (int64_t j = firstRow; j < endRow; ++j) {
        const uint8_t* src = Row(int32_t(y + j));
        uint8_t* dst = part->Row(int32_t(j));
        // Seven bytes at a time and an eighth of 0, which lands on the next
        // chunk, a later row (still 0, or written after this one) or the
        // tail.
        for (int32_t k = 0; k < partBytes; k += 7) {
            const int64_t shown = std::min<int64_t>(visible - int64_t(k) * 8, 56);
            const uint64_t mask = shown <= 0 ? 0 : ~uint64_t(0) << (64 - shown);
            StoreWord(dst + k, Fetch56(src, mBytesPerRow, x + int64_t(k) * 8) & mask);
        }
    }
    return part;
}

std::unique_ptr<JBIG2Bitmap> JBIG2Bitmap::ExtractBytes(int64_t x, int64_t y, int32_t width, int32_t height) const
{
    auto part = std::make_unique<JBIG2Bitmap>(0, width, height);
    if (part->mBytesPerRow == 0)
        return part;
    const int64_t firstRow = std::max<int64_t>(0, -y);
    const int64_t endRow = std::min<int64_t>(height, int64_t(mHeight) - y);
    const int64_t visible = std::min<int64_t>(std::max<int64_t>(int64_t(mWidth) - x, 0), width);
    for (int64_t j = firstRow; j < endRow; ++j) {
        const uint8_t* src = Row(int32_t(y + j));
        uint8_t* dst = part->Row(int32_t(j));
        for (int32_t k = 0; k < part->mBytesPerRow; ++k)
            dst[k] = Fetch8(src, mBytesPerRow, x + int64_t(k) * 8);
        ClearPastEdge(dst, part->mBytesPerRow, visible, width);
    }
    return part;
}

namespace {

// One operator over the rows, 56 pixels at a time: each chunk of the
// destination, from the byte holding x0 on, takes a word of the source
// shifted to it and writes back the bits it covers. Source bits outside the
// source's pixels (pad bits, the next row's, the tail) fall outside the
// covered columns.
// A covered span of at most 56 pixels from the byte holding x0, as glyphs
// mostly are: one chunk per row, its shift and mask the same for all rows.
template <int Op>
void CombineChunk(const JBIG2Bitmap& source, JBIG2Bitmap& dest, int64_t x, int64_t y, const Covered& c)
{
    const int64_t chunk = c.x0 & ~int64_t(7);
    const int64_t q = chunk - x;
    const int64_t offset = q >= 0 ? q >> 3 : 0;
    const int left = q >= 0 ? int(q & 7) : 0;
    const int right = q >= 0 ? 0 : int(-q);
    const uint64_t mask = (~uint64_t(0) >> (c.x0 - chunk)) & ~(~uint64_t(0) >> (c.x1 - chunk));
    for (int64_t dy = c.y0; dy < c.y1; ++dy) {
        const uint64_t s = (LoadWord(source.Row(int32_t(dy - y)) + offset) << left) >> right;
        uint8_t* p = dest.Row(int32_t(dy)) + (chunk >> 3);
        const uint64_t d = LoadWord(p);
        StoreWord(p, (d & ~mask) | (Apply<Op>(d, s) & mask));
    }
}

template <int Op>
void CombineWords(const JBIG2Bitmap& source, JBIG2Bitmap& dest, int64_t x, int64_t y, const Covered& c)
{
    if (c.x1 - (c.x0 & ~int64_t(7)) <= 56)
        return CombineChunk<Op>(source, dest, x, y, c);
    // A source on a byte boundary goes over eight whole bytes at a time as
    // they are (the operators work bit by bit, in any byte order), up to the
    // last whole byte it covers; the chunks do the rest.
    const int64_t aligned = (x & 7) == 0 ? c.x0 + ((c.x1 - c.x0) & ~int64_t(63)) : c.x0;
    const int64_t first = aligned & ~int64_t(7);
    for (int64_t dy = c.y0; dy < c.y1; ++dy) {
        const uint8_t* src = source.Row(int32_t(dy - y));
        uint8_t* dst = dest.Row(int32_t(dy));
        for (int64_t b = c.x0 >> 3; b < aligned >> 3; b += 8) {
            uint64_t d, s;
            std::memcpy(&d, dst + b, sizeof d);
            std::memcpy(&s, src + (b - (x >> 3)), sizeof s);
            d = Apply<Op>(d, s);
            std::memcpy(dst + b, &d, sizeof d);
        }
        for (int64_t chunk = first; chunk < c.x1; chunk += 56) {
            // The source pixel under the chunk's first pixel: left of the
            // source only in the first chunk, by less than a byte.
            const int64_t q = chunk - x;
            const uint64_t s = q >= 0 ? LoadWord(src + (q >> 3)) << (q & 7) : LoadWord(src) >> -q;
            const int64_t lo = std::max(aligned, chunk) - chunk;
            const int64_t hi = std::min(c.x1, chunk + 56) - chunk;
            const uint64_t mask = (~uint64_t(0) >> lo) & ~(~uint64_t(0) >> hi);
            uint8_t* p = dst + (chunk >> 3);
            const uint64_t d = LoadWord(p);
            StoreWord(p, (d & ~mask) | (Apply<Op>(d, s) & mask));
        }
    }
}

// The same a byte at a time, the source's bytes coming in with one shift for
// the whole rectangle.
template <int Op>
void CombineBytesOf(const JBIG2Bitmap& source, JBIG2Bitmap& dest, int64_t x, int64_t y, const Covered& c)
{
    const int64_t firstByte = c.x0 >> 3;
    const int64_t lastByte = (c.x1 - 1) >> 3;
    const uint8_t firstMask = uint8_t(0xFF >> (c.x0 - firstByte * 8));
    const uint8_t lastMask = uint8_t(0xFF << (lastByte * 8 + 8 - c.x1));
    // Destination byte b starts at source pixel b * 8 - x: source bytes k
    // and k + 1 shifted left by `shift`.
    const int64_t start = firstByte * 8 - x;
    const int64_t k0 = start >> 3;  // floor, also below 0
    const int shift = int(start & 7);
    const int32_t sourceBytes = source.GetBytesPerRow();
    for (int64_t dy = c.y0; dy < c.y1; ++dy) {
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
            dst[b] = uint8_t((d & ~mask) | (Apply<Op>(d, s) & mask));
        }
    }
}

}  // namespace

void JBIG2Bitmap::Combine(const JBIG2Bitmap& source, int64_t x, int64_t y, int op)
{
    Covered c;
    if (Cover(*this, source, x, y, c))
        ForOperator(op, [&](auto o) { CombineWords<decltype(o)::value>(source, *this, x, y, c); });
}

void JBIG2Bitmap::CombineBytes(const JBIG2Bitmap& source, int64_t x, int64_t y, int op)
{
    Covered c;
    if (Cover(*this, source, x, y, c))
        ForOperator(op, [&](auto o) { CombineBytesOf<decltype(o)::value>(source, *this, x, y, c); });
}
