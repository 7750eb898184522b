#include "GASCII85Encode.h"

#include <algorithm>

namespace {

// Requests to the source are cut to this many bytes (whole groups), so that a
// huge request does not make a buffer of its size.
const int32_t cMaxSourceRead = 4 * 65536;

uint32_t BigEndian(const unsigned char* b)
{
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

void AppendDigits(uint32_t value, int32_t count, GBuffer& out)
{
    unsigned char digits[5];
    for (int32_t i = 4; i >= 0; --i) {
        digits[i] = static_cast<unsigned char>('!' + value % 85);
        value /= 85;
    }
    out.AppendByteArray(digits, count);
}

}  // namespace

GASCII85Encode::GASCII85Encode(GInStream& source) : mSource(&source), mOwnsSource(false), mEndWritten(false) {}

GASCII85Encode::GASCII85Encode(GInStream* source) : mSource(source), mOwnsSource(true), mEndWritten(false) {}

GASCII85Encode::~GASCII85Encode()
{
    if (mOwnsSource)
        delete mSource;
}

GInStream* GASCII85Encode::CreateClone() const
{
    GInStream* source = mSource->CreateClone();
    if (!source)
        return nullptr;
    GASCII85Encode* clone = new GASCII85Encode(source);
    clone->mSurplus = mSurplus;
    clone->mEndWritten = mEndWritten;
    return clone;
}

int32_t GASCII85Encode::EncodeBytes(const unsigned char* bytes, GBuffer& out)
{
    const uint32_t value = BigEndian(bytes);
    if (value == 0) {
        out += static_cast<unsigned char>('z');
        return 1;
    }
    AppendDigits(value, 5, out);
    return 5;
}

void GASCII85Encode::EncodeBytesPartial(const unsigned char* bytes, int32_t count, GBuffer& out)
{
    unsigned char group[4] = {0, 0, 0, 0};
    for (int32_t i = 0; i < count; ++i)
        group[i] = bytes[i];
    // Never "z": the decoder would give four bytes.
    AppendDigits(BigEndian(group), count + 1, out);
}

int32_t GASCII85Encode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (max <= 0 || (mEndWritten && mSurplus.IsEmpty()))
        return mEndWritten ? -1 : 0;
    out.Swap(mSurplus);
    GBuffer bytes;
    while (out.GetLength() < max && !mEndWritten) {
        const int64_t wanted = max - out.GetLength();
        const int32_t ask = int32_t(std::min<int64_t>(4 * ((wanted + 4) / 5), cMaxSourceRead));
        const int32_t got = std::max(0, mSource->Read(bytes, ask));
        const unsigned char* b = bytes.GetPtr();
        const int32_t whole = got / 4;
        out.Allocate(out.GetLength() + 5 * whole + 6);
        for (int32_t g = 0; g < whole; ++g)
            EncodeBytes(b + 4 * g, out);
        if (got < ask) {
            // A short answer is the source's end.
            if (got % 4 != 0)
                EncodeBytesPartial(b + 4 * whole, got % 4, out);
            out += "~>";
            mEndWritten = true;
        }
    }
    // Whole groups were encoded: what passes the request waits for the next.
    const int32_t n = std::min(max, out.GetLength());
    out.GetSubBuffer(mSurplus, n, out.GetLength() - n);
    out.SetLength(n);
    return n > 0 ? n : -1;
}

void GASCII85Encode::Reset()
{
    mSurplus.Clear();
    mEndWritten = false;
    mSource->Reset();
}
