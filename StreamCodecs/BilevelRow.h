#pragma once
// Rows of 1-bit pixels as the fax codec keeps them: the first pixel in the
// most significant bit of the first byte, (width + 7) / 8 bytes, 1 for black.
// The scans look at 64 pixels at a time; what lies past the width (the pad
// bits of the last byte) never changes an answer.
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace BilevelRow {

inline int Pixel(const unsigned char* row, int32_t x)
{
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// The 64 pixels from byte `byte` on, the first in the top bit; bytes past
// the row read as 0.
inline uint64_t Load64(const unsigned char* row, int32_t byte, int32_t rowBytes)
{
    uint64_t v = 0;
    if (byte + 8 <= rowBytes) {
        std::memcpy(&v, row + byte, 8);
        return __builtin_bswap64(v);
    }
    for (int32_t i = 0; i < 8; ++i)
        v = (v << 8) | (byte + i < rowBytes ? row[byte + i] : 0u);
    return v;
}

// The first x' >= x whose pixel is not `colour`, or width.
inline int32_t NextOther(const unsigned char* row, int32_t x, int32_t width, int colour)
{
    const int32_t rowBytes = (width + 7) >> 3;
    const uint64_t flip = colour ? ~uint64_t(0) : 0;
    while (x < width) {
        // The pixels from x on, at the top; the bits shifted in below read
        // as `colour`.
        const uint64_t other = (Load64(row, x >> 3, rowBytes) ^ flip) << (x & 7);
        if (other)
            return std::min(x + int32_t(__builtin_clzll(other)), width);
        x += 64 - (x & 7);
    }
    return width;
}

// The first x' >= from where the row's colour changes (the pixel before the
// first is white), or width.
inline int32_t NextChange(const unsigned char* row, int32_t from, int32_t width)
{
    return NextOther(row, from, width, from == 0 ? 0 : Pixel(row, from - 1));
}

// Sets pixels [x, end) black; x < end.
inline void SetBlack(unsigned char* row, int32_t x, int32_t end)
{
    const int32_t first = x >> 3, last = (end - 1) >> 3;
    const unsigned char head = static_cast<unsigned char>(0xFF >> (x & 7));
    const unsigned char tail = static_cast<unsigned char>(0xFF << (7 - ((end - 1) & 7)));
    if (first == last) {
        row[first] |= head & tail;
        return;
    }
    row[first] |= head;
    for (int32_t b = first + 1; b < last; ++b)
        row[b] = 0xFF;
    row[last] |= tail;
}

}  // namespace BilevelRow
