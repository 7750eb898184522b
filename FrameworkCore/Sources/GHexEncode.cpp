#include "GHexEncode.h"

#include <algorithm>

#include "GBuffer.h"
#include "GHexSupport.h"

GHexEncode::GHexEncode(GInStream& source, bool appendEndMarker)
    : mSource(&source), mOwnsSource(false), mCarriedDigit(0), mAtEnd(false), mAppendEndMarker(appendEndMarker)
{
}

GHexEncode::GHexEncode(GInStream* source, bool appendEndMarker)
    : mSource(source), mOwnsSource(true), mCarriedDigit(0), mAtEnd(false), mAppendEndMarker(appendEndMarker)
{
}

GHexEncode::~GHexEncode()
{
    if (mOwnsSource)
        delete mSource;
}

GInStream* GHexEncode::CreateClone() const
{
    GInStream* source = mSource->CreateClone();
    if (!source)
        return nullptr;
    GHexEncode* clone = new GHexEncode(source, mAppendEndMarker);
    clone->mAtEnd = mAtEnd;
    return clone;
}

int32_t GHexEncode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (mAtEnd)
        return -1;
    const int64_t carried = mCarriedDigit ? 1 : 0;
    const int64_t need = int64_t(max) - carried;
    const int64_t wanted = need > 0 ? (need + 1) / 2 : 0;
    bool ended = false;
    int32_t count = 0;
    GBuffer bytes;
    if (wanted > 0) {
        const int32_t got = mSource->Read(bytes, int32_t(wanted));
        count = int32_t(std::max<int64_t>(0, std::min<int64_t>(got, wanted)));
        ended = count < wanted;
    }
    const int64_t length = std::min<int64_t>(max, 2 * int64_t(count) + carried);
    if (length > 0) {
        out.Allocate(int32_t(length) + 1);
        if (mCarriedDigit) {
            out += static_cast<unsigned char>(mCarriedDigit);
            mCarriedDigit = 0;
        }
        const unsigned char* source = bytes.GetPtr();
        for (int32_t i = 0; i < count; ++i) {
            out += static_cast<unsigned char>(IntToHex(source[i] >> 4));
            const char low = IntToHex(source[i] & 0x0F);
            if (out.GetLength() < length)
                out += static_cast<unsigned char>(low);
            else
                mCarriedDigit = low;
        }
    }
    if (ended) {
        if (mAppendEndMarker)
            out += static_cast<unsigned char>('>');
        mAtEnd = true;
    }
    if (out.GetLength() > 0)
        return out.GetLength();
    return mAtEnd ? -1 : 0;
}

void GHexEncode::Reset()
{
    mSource->Reset();
    mAtEnd = false;
    mCarriedDigit = 0;
}
