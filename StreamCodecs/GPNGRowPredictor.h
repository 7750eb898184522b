#pragma once
#include <cstdint>

// The arithmetic of the PNG row predictors (filter types 0 None, 1 Sub, 2 Up,
// 3 Average, 4 Paeth) on bytes modulo 256, shared by the PNG predictor
// filters. Rows are handed over as pointers to their first byte in buffers
// that hold bpp zero bytes before it, so that the left and upper-left
// neighbours of a row's first pixel read as 0 without a test per byte.
class GPNGRowPredictor {
public:
    enum : unsigned char { eNone = 0, eSub = 1, eUp = 2, eAverage = 3, ePaeth = 4 };

    // The PNG choice among left a, up b and upper-left c: the nearest to
    // a + b - c, ties going to a, then b.
    static unsigned char Paeth(int a, int b, int c)
    {
        const int p = a + b - c;
        const int pa = p > a ? p - a : a - p;
        const int pb = p > b ? p - b : b - p;
        const int pc = p > c ? p - c : c - p;
        if (pa <= pb && pa <= pc)
            return static_cast<unsigned char>(a);
        return static_cast<unsigned char>(pb <= pc ? b : c);
    }

    // Undoes the tag's predictor: n filtered bytes from `in` become raw bytes
    // at `row`; `previous` is the previous raw row. The tag must be 0 to 4.
    static void DecodeRow(unsigned char tag, const unsigned char* in, int32_t n, unsigned char* row,
                          const unsigned char* previous, int32_t bpp);
    // Applies the tag's predictor: the n raw bytes at `row` become filtered
    // bytes at `out`, against the previous raw row.
    static void EncodeRow(unsigned char tag, const unsigned char* row, int32_t n, const unsigned char* previous,
                          int32_t bpp, unsigned char* out);
};
