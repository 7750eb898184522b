#include "GHexDecode.h"

#include <algorithm>
#include <limits>

#include "GBuffer.h"
#include "GHexSupport.h"
#include "GSimpleException.h"
#include "GStringSupport.h"

namespace {
const int32_t cInvalidDataToDecode = 2452;
}

GHexDecode::GHexDecode(GInStream& source) : mSource(&source), mOwnsSource(false), mAtEnd(false) {}

GHexDecode::GHexDecode(GInStream* source) : mSource(source), mOwnsSource(true), mAtEnd(false) {}

GHexDecode::~GHexDecode()
{
    if (mOwnsSource)
        delete mSource;
}

GInStream* GHexDecode::CreateClone() const
{
    GInStream* source = mSource->CreateClone();
    if (!source)
        return nullptr;
    GHexDecode* clone = new GHexDecode(source);
    clone->mAtEnd = mAtEnd;
    return clone;
}

bool GHexDecode::IsValidByte(unsigned char c)
{
    return IsHexNum(char(c));
}

unsigned char GHexDecode::DecodeBytes(unsigned char high, unsigned char low)
{
    return static_cast<unsigned char>(HexToInt(char(high)) * 16 + HexToInt(char(low)));
}

int32_t GHexDecode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    // Asking the source for nothing would look like its end and lose the data.
    if (max <= 0)
        return 0;
    int32_t decoded = 0;
    unsigned char held = 0;  // 0: no digit held
    GBuffer chunk;
    while (!mAtEnd) {
        // Never more digits than this request can take, so nothing waits here
        // between calls.
        const int64_t ask = 2 * (int64_t(max) - decoded) - (held ? 1 : 0);
        const int32_t got = mSource->Read(chunk, int32_t(std::min<int64_t>(ask, std::numeric_limits<int32_t>::max())));
        if (got < 1) {
            mAtEnd = true;
            break;
        }
        const unsigned char* bytes = chunk.GetPtr();
        for (int32_t i = 0; i < got; ++i) {
            const unsigned char c = bytes[i];
            if (GStringSupport::IsWhiteSpace(c))
                continue;
            if (IsValidByte(c)) {
                if (held) {
                    out += DecodeBytes(held, c);
                    ++decoded;
                    held = 0;
                } else {
                    held = c;
                }
            } else if (c == '>') {
                if (held) {
                    out += DecodeBytes(held, '0');
                    ++decoded;
                }
                mAtEnd = true;
                break;
            } else {
                throw GSimpleException(cInvalidDataToDecode);
            }
        }
        if (decoded >= max)
            break;
    }
    if (decoded > 0)
        return decoded;
    return mAtEnd ? -1 : 0;
}

void GHexDecode::Reset()
{
    mSource->Reset();
    mAtEnd = false;
}
