#include "GASCII85Decode.h"

#include <algorithm>
#include <cstring>

#include "GSimpleException.h"
#include "GStringSupport.h"

namespace {

const int32_t cInvalidDataToDecode = 2452;
const int32_t cUnexpectedEndOfData = 2453;
const int32_t cReadSize = 4096;
const int32_t cDecodeStep = 1 << 20;

}  // namespace

GASCII85Decode::GASCII85Decode(GInStream& source)
    : mSource(&source), mOwnsSource(false), mEndReached(false), mReadPos(0)
{
}

GASCII85Decode::GASCII85Decode(GInStream* source)
    : mSource(source), mOwnsSource(true), mEndReached(false), mReadPos(0)
{
}

GASCII85Decode::GASCII85Decode(const GASCII85Decode& other)
    : GInStream(other), mSource(other.mSource->CreateClone()), mOwnsSource(true), mSurplus(other.mSurplus),
      mEndReached(other.mEndReached), mReadBuffer(other.mReadBuffer), mReadPos(other.mReadPos)
{
}

GASCII85Decode::~GASCII85Decode()
{
    if (mOwnsSource)
        delete mSource;
}

GInStream* GASCII85Decode::CreateClone() const
{
    GASCII85Decode* clone = new GASCII85Decode(*this);
    if (!clone->mSource) {
        delete clone;
        return nullptr;
    }
    return clone;
}

bool GASCII85Decode::FillBuffer()
{
    mReadPos = 0;
    if (mSource->Read(mReadBuffer, cReadSize) < 1) {
        mReadBuffer.Clear();
        return false;
    }
    return true;
}

int32_t GASCII85Decode::PrepareDataForDecode(GBuffer& group)
{
    group.Clear();
    bool tilde = false;
    unsigned char c;
    for (;;) {
        if (!GetNextByte(c)) {
            if (group.GetLength() == 1)
                throw GSimpleException(cUnexpectedEndOfData);
            mEndReached = true;
            return group.GetLength();
        }
        if (GStringSupport::IsWhiteSpace(c))
            continue;
        if (tilde) {
            if (c != '>')
                throw GSimpleException(cInvalidDataToDecode);
            if (group.GetLength() == 1)
                throw GSimpleException(cUnexpectedEndOfData);
            mEndReached = true;
            return group.GetLength();
        }
        if (c >= '!' && c <= 'u') {
            group += c;
            if (group.GetLength() == 5)
                return 5;
        } else if (c == 'z') {
            if (!group.IsEmpty())
                throw GSimpleException(cInvalidDataToDecode);
            group = "!!!!!";
            return 5;
        } else if (c == '~') {
            tilde = true;
        } else {
            throw GSimpleException(cInvalidDataToDecode);
        }
    }
}

void GASCII85Decode::DecodeBytes(const GBuffer& group, GBuffer& out)
{
    const int32_t n = group.GetLength();
    const unsigned char* digits = group.GetPtr();
    uint64_t value = 0;
    for (int32_t i = 0; i < 5; ++i)
        value = value * 85 + (i < n ? uint64_t(digits[i] - '!') : 0);
    // Missing digits counted as 0 leave the value just below the encoded one,
    // which the bytes the group drops made a multiple of 256^(5 - n).
    const uint64_t unit = uint64_t(1) << (8 * (5 - n));
    value = (value + unit - 1) / unit * unit;
    if (value > 0xFFFFFFFFu)
        throw GSimpleException(cInvalidDataToDecode);
    for (int32_t i = 0; i < n - 1; ++i)
        out += static_cast<unsigned char>(value >> (24 - 8 * i));
}

int32_t GASCII85Decode::DecodeWholeGroups(unsigned char* to, int32_t room)
{
    // The common case taken without collecting: five digits in a row, or "z",
    // in the read buffer. Anything else is left to PrepareDataForDecode.
    const unsigned char* p = mReadBuffer.GetPtr() + mReadPos;
    const unsigned char* end = mReadBuffer.GetPtr() + mReadBuffer.GetLength();
    int32_t n = 0;
    while (room - n >= 4) {
        if (p < end && *p == 'z') {
            std::memset(to + n, 0, 4);
        } else {
            if (end - p < 5)
                break;
            uint64_t value = 0;
            int32_t i = 0;
            for (; i < 5; ++i) {
                const unsigned digit = unsigned(p[i]) - '!';
                if (digit >= 85)
                    break;
                value = value * 85 + digit;
            }
            if (i < 5)
                break;
            if (value > 0xFFFFFFFFu)
                throw GSimpleException(cInvalidDataToDecode);
            to[n] = static_cast<unsigned char>(value >> 24);
            to[n + 1] = static_cast<unsigned char>(value >> 16);
            to[n + 2] = static_cast<unsigned char>(value >> 8);
            to[n + 3] = static_cast<unsigned char>(value);
            p += 4;
        }
        ++p;
        n += 4;
    }
    mReadPos = int32_t(p - mReadBuffer.GetPtr());
    return n;
}

int32_t GASCII85Decode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (max < 1)
        return -1;
    out.Swap(mSurplus);
    GBuffer group;
    while (!mEndReached && out.GetLength() < max) {
        // Room in steps, so that a huge request does not make a huge buffer
        // before there is data for it.
        const int32_t held = out.GetLength();
        const int32_t room = std::min(max - held, cDecodeStep);
        out.SetLength(held + room);
        out.SetLength(held + DecodeWholeGroups(out.GetWritePtr() + held, room));
        if (out.GetLength() < max && PrepareDataForDecode(group) > 0)
            DecodeBytes(group, out);
    }
    const int32_t n = std::min(max, out.GetLength());
    out.GetSubBuffer(mSurplus, n, out.GetLength() - n);
    out.SetLength(n);
    return n > 0 ? n : -1;
}

void GASCII85Decode::Reset()
{
    mSurplus.Clear();
    mReadBuffer.Clear();
    mReadPos = 0;
    mEndReached = false;
    mSource->Reset();
}
