#include "GTIFFPred2Encode.h"

#include <algorithm>
#include <cstring>

#include "GImageRowLimit.h"

namespace {
const int32_t cReserveStep = 1 << 20;
}

GTIFFPred2Encode::GTIFFPred2Encode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : mSource(&source), mOwnsSource(false), mColors(colors), mBitsPerComponent(bitsPerComponent),
      mRowLength(0), mRowPos(0), mUndelivered(0), mEndReached(false)
{
    CommonConstructor(columns, colors, bitsPerComponent);
}

GTIFFPred2Encode::GTIFFPred2Encode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : mSource(source), mOwnsSource(true), mColors(colors), mBitsPerComponent(bitsPerComponent),
      mRowLength(0), mRowPos(0), mUndelivered(0), mEndReached(false)
{
    CommonConstructor(columns, colors, bitsPerComponent);
}

GTIFFPred2Encode::~GTIFFPred2Encode()
{
    if (mOwnsSource)
        delete mSource;
}

void GTIFFPred2Encode::CommonConstructor(int32_t columns, int32_t colors, int32_t bits)
{
    try {
        if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)
            GImageRowLimit::ThrowInvalid();
        mRowLength = GImageRowLimit::RowBytes(columns, colors, bits);
    } catch (...) {
        if (mOwnsSource)
            delete mSource;
        throw;
    }
}

GInStream* GTIFFPred2Encode::CreateClone() const
{
    return nullptr;
}

void GTIFFPred2Encode::EncodeRow(const unsigned char* row, int32_t n, int32_t colors, int32_t bits,
                                 unsigned char* out)
{
    if (bits == 8) {
        const int32_t first = std::min(colors, n);
        std::memcpy(out, row, size_t(first));
        for (int32_t i = first; i < n; ++i)
            out[i] = static_cast<unsigned char>(row[i] - row[i - colors]);
    } else if (bits == 16) {
        // The first pixel and an odd last byte stay as they are.
        std::memcpy(out, row, size_t(n));
        const int32_t samples = n / 2;
        for (int32_t i = colors; i < samples; ++i) {
            const unsigned char* left = row + 2 * (i - colors);
            const unsigned char* at = row + 2 * i;
            const unsigned v = ((unsigned(at[0]) << 8 | at[1]) - (unsigned(left[0]) << 8 | left[1])) & 0xFFFF;
            out[2 * i] = static_cast<unsigned char>(v >> 8);
            out[2 * i + 1] = static_cast<unsigned char>(v);
        }
    } else {
        // Slot s lies in byte s / perByte, from the top; every bit of the row
        // belongs to a slot, so the first slots copied and the differences
        // after them fill the output whole.
        const int32_t perByte = 8 / bits;
        const unsigned mask = (1u << bits) - 1;
        const int32_t count = n * perByte;
        std::memset(out, 0, size_t(n));
        for (int32_t s = 0; s < count; ++s) {
            const int shift = 8 - bits * (s % perByte + 1);
            unsigned v = (row[s / perByte] >> shift) & mask;
            if (s >= colors) {
                const int32_t l = s - colors;
                v -= (row[l / perByte] >> (8 - bits * (l % perByte + 1))) & mask;
            }
            out[s / perByte] = static_cast<unsigned char>(out[s / perByte] | ((v & mask) << shift));
        }
    }
}

int32_t GTIFFPred2Encode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (mEndReached)
        return -1;
    if (max < 1)
        return 0;
    out.Allocate(std::min(max, cReserveStep));
    for (;;) {
        const int32_t k = std::min(mUndelivered, max - out.GetLength());
        if (k > 0) {
            out.AppendByteArray(mRow.GetPtr() + mRowPos, k);
            mRowPos += k;
            mUndelivered -= k;
        }
        if (out.GetLength() >= max)
            break;
        mSource->Read(mInput, mRowLength);
        // What the read delivered, never more than asked.
        const int32_t got = std::min(mInput.GetLength(), mRowLength);
        if (got < 1) {
            mEndReached = true;
            break;
        }
        mRow.SetLength(got);
        EncodeRow(mInput.GetPtr(), got, mColors, mBitsPerComponent, mRow.GetWritePtr());
        mRowPos = 0;
        mUndelivered = got;
    }
    return out.GetLength() > 0 ? out.GetLength() : -1;
}

void GTIFFPred2Encode::Reset()
{
    // Deliberately nothing: an encoder goes on where it stands.
}
