#include "GTIFFPred2Decode.h"

#include <algorithm>

#include "GImageRowLimit.h"

namespace {
const int32_t cReserveStep = 1 << 20;

// Sample slots below 8 bits: slot s lies in byte s / perByte, from the top.
struct Slots {
    int32_t bits;
    int32_t perByte;
    unsigned mask;

    explicit Slots(int32_t b) : bits(b), perByte(8 / b), mask((1u << b) - 1) {}
    int Shift(int32_t s) const { return 8 - bits * (s % perByte + 1); }
    unsigned Get(const unsigned char* row, int32_t s) const { return (row[s / perByte] >> Shift(s)) & mask; }
    void Set(unsigned char* row, int32_t s, unsigned v) const
    {
        const int shift = Shift(s);
        unsigned char& b = row[s / perByte];
        b = static_cast<unsigned char>((b & ~(mask << shift)) | ((v & mask) << shift));
    }
};
}  // namespace

GTIFFPred2Decode::GTIFFPred2Decode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : mSource(&source), mOwnsSource(false), mColors(colors), mBitsPerComponent(bitsPerComponent),
      mRowLength(0), mRowPos(0), mUndelivered(0), mEndReached(false)
{
    CommonConstructor(columns, colors, bitsPerComponent);
}

GTIFFPred2Decode::GTIFFPred2Decode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : mSource(source), mOwnsSource(true), mColors(colors), mBitsPerComponent(bitsPerComponent),
      mRowLength(0), mRowPos(0), mUndelivered(0), mEndReached(false)
{
    CommonConstructor(columns, colors, bitsPerComponent);
}

GTIFFPred2Decode::~GTIFFPred2Decode()
{
    if (mOwnsSource)
        delete mSource;
}

void GTIFFPred2Decode::CommonConstructor(int32_t columns, int32_t colors, int32_t bits)
{
    try {
        // A width that does not divide 8 (or 16) would let samples straddle
        // bytes, which the slot walk does not do.
        if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)
            GImageRowLimit::ThrowInvalid();
        mRowLength = GImageRowLimit::RowBytes(columns, colors, bits);
    } catch (...) {
        if (mOwnsSource)
            delete mSource;
        throw;
    }
}

GInStream* GTIFFPred2Decode::CreateClone() const
{
    return nullptr;
}

void GTIFFPred2Decode::DecodeRow(unsigned char* row, int32_t n, int32_t colors, int32_t bits)
{
    if (bits == 8) {
        for (int32_t i = colors; i < n; ++i)
            row[i] = static_cast<unsigned char>(row[i] + row[i - colors]);
    } else if (bits == 16) {
        const int32_t samples = n / 2;
        for (int32_t i = colors; i < samples; ++i) {
            const unsigned char* left = row + 2 * (i - colors);
            unsigned char* at = row + 2 * i;
            const unsigned v = ((unsigned(at[0]) << 8 | at[1]) + (unsigned(left[0]) << 8 | left[1])) & 0xFFFF;
            at[0] = static_cast<unsigned char>(v >> 8);
            at[1] = static_cast<unsigned char>(v);
        }
    } else {
        const Slots slots(bits);
        const int32_t count = int32_t(int64_t(n) * 8 / bits);
        for (int32_t s = colors; s < count; ++s)
            slots.Set(row, s, slots.Get(row, s) + slots.Get(row, s - colors));
    }
}

int32_t GTIFFPred2Decode::Read(GBuffer& out, int32_t max)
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
        mSource->Read(mRow, mRowLength);
        // What the read delivered, never more than asked.
        const int32_t got = std::min(mRow.GetLength(), mRowLength);
        if (got < 1) {
            mRow.Clear();
            mUndelivered = 0;
            mEndReached = true;
            break;
        }
        DecodeRow(mRow.GetWritePtr(), got, mColors, mBitsPerComponent);
        mRowPos = 0;
        mUndelivered = got;
    }
    return out.GetLength() > 0 ? out.GetLength() : -1;
}

void GTIFFPred2Decode::Reset()
{
    mSource->Reset();
    mRow.Clear();
    mRowPos = 0;
    mUndelivered = 0;
    mEndReached = false;
}
