#include "GPNGRowPredictor.h"

#include <cstring>

namespace {
using Byte = unsigned char;
}

void GPNGRowPredictor::DecodeRow(unsigned char tag, const unsigned char* in, int32_t n, unsigned char* row,
                                 const unsigned char* previous, int32_t bpp)
{
    switch (tag) {
    case eNone:
        std::memcpy(row, in, size_t(n));
        break;
    case eSub:
        for (int32_t i = 0; i < n; ++i)
            row[i] = Byte(in[i] + row[i - bpp]);
        break;
    case eUp:
        for (int32_t i = 0; i < n; ++i)
            row[i] = Byte(in[i] + previous[i]);
        break;
    case eAverage:
        for (int32_t i = 0; i < n; ++i)
            row[i] = Byte(in[i] + ((row[i - bpp] + previous[i]) >> 1));
        break;
    default:
        for (int32_t i = 0; i < n; ++i)
            row[i] = Byte(in[i] + Paeth(row[i - bpp], previous[i], previous[i - bpp]));
        break;
    }
}

void GPNGRowPredictor::EncodeRow(unsigned char tag, const unsigned char* row, int32_t n,
                                 const unsigned char* previous, int32_t bpp, unsigned char* out)
{
    switch (tag) {
    case eNone:
        std::memcpy(out, row, size_t(n));
        break;
    case eSub:
        for (int32_t i = 0; i < n; ++i)
            out[i] = Byte(row[i] - row[i - bpp]);
        break;
    case eUp:
        for (int32_t i = 0; i < n; ++i)
            out[i] = Byte(row[i] - previous[i]);
        break;
    case eAverage:
        for (int32_t i = 0; i < n; ++i)
            out[i] = Byte(row[i] - ((row[i - bpp] + previous[i]) >> 1));
        break;
    default:
        for (int32_t i = 0; i < n; ++i)
            out[i] = Byte(row[i] - Paeth(row[i - bpp], previous[i], previous[i - bpp]));
        break;
    }
}
