#include "GRunLengthDecode.h"

#include <algorithm>
#include <cstring>

namespace {
const int32_t cReadSize = 4096;
}

GRunLengthDecode::GRunLengthDecode(GInStream& source)
    : mSource(&source), mOwnsSource(false), mEndReached(false), mReadPos(0)
{
}

GRunLengthDecode::GRunLengthDecode(GInStream* source)
    : mSource(source), mOwnsSource(true), mEndReached(false), mReadPos(0)
{
}

GRunLengthDecode::GRunLengthDecode(const GRunLengthDecode& other)
    : GInStream(other), mSource(other.mSource->CreateClone()), mOwnsSource(true), mSurplus(other.mSurplus),
      mEndReached(other.mEndReached), mReadBuffer(other.mReadBuffer), mReadPos(other.mReadPos)
{
}

GRunLengthDecode::~GRunLengthDecode()
{
    if (mOwnsSource)
        delete mSource;
}

GInStream* GRunLengthDecode::CreateClone() const
{
    GRunLengthDecode* clone = new GRunLengthDecode(*this);
    if (!clone->mSource) {
        delete clone;
        return nullptr;
    }
    return clone;
}

bool GRunLengthDecode::FillBuffer()
{
    mReadPos = 0;
    if (mSource->Read(mReadBuffer, cReadSize) < 1) {
        mReadBuffer.Clear();
        return false;
    }
    return true;
}

void GRunLengthDecode::CopyLiteral(int32_t count, GBuffer& out)
{
    while (count > 0) {
        if (mReadPos >= mReadBuffer.GetLength() && !FillBuffer())
            return;
        const int32_t k = std::min(count, mReadBuffer.GetLength() - mReadPos);
        out.AppendByteArray(mReadBuffer.GetPtr() + mReadPos, k);
        mReadPos += k;
        count -= k;
    }
}

int32_t GRunLengthDecode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (max < 1)
        return -1;
    out.Swap(mSurplus);
    // Room for the request and one more run, up to a step at a time.
    out.Allocate(int32_t(std::min<int64_t>(max, 1 << 20) + 128));
    unsigned char length;
    unsigned char repeated;
    while (!mEndReached && out.GetLength() < max) {
        if (!GetNextByte(length))
            break;
        if (length < 128) {
            CopyLiteral(int32_t(length) + 1, out);
        } else if (length > 128) {
            if (!GetNextByte(repeated))
                break;
            const int32_t count = 257 - int32_t(length);
            const int32_t at = out.GetLength();
            out.SetLength(at + count);
            std::memset(out.GetWritePtr() + at, repeated, size_t(count));
        } else {
            mEndReached = true;
        }
    }
    const int32_t n = std::min(max, out.GetLength());
    out.GetSubBuffer(mSurplus, n, out.GetLength() - n);
    out.SetLength(n);
    return n > 0 ? n : -1;
}

void GRunLengthDecode::Reset()
{
    mSurplus.Clear();
    mReadBuffer.Clear();
    mReadPos = 0;
    mEndReached = false;
    mSource->Reset();
}
