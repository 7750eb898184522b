#include "GRunLengthEncode.h"

#include <algorithm>

namespace {

const int32_t cReadSize = 4096;
const unsigned char cEndOfData = 128;
const int32_t cLongestRun = 128;

void WriteLiteral(GBuffer& out, const unsigned char* bytes, int32_t n)
{
    out += static_cast<unsigned char>(n - 1);
    out.AppendByteArray(bytes, n);
}

void WriteRepeat(GBuffer& out, unsigned char byte, int32_t count)
{
    out += static_cast<unsigned char>(257 - count);
    out += byte;
}

}  // namespace

GRunLengthEncode::GRunLengthEncode(GInStream& source)
    : mSource(&source), mOwnsSource(false), mState(eBetweenRuns), mReadPos(0)
{
}

GRunLengthEncode::GRunLengthEncode(GInStream* source)
    : mSource(source), mOwnsSource(true), mState(eBetweenRuns), mReadPos(0)
{
}

GRunLengthEncode::GRunLengthEncode(const GRunLengthEncode& other)
    : GInStream(other), mSource(other.mSource->CreateClone()), mOwnsSource(true), mSurplus(other.mSurplus),
      mState(other.mState), mReadBuffer(other.mReadBuffer), mReadPos(other.mReadPos)
{
}

GRunLengthEncode::~GRunLengthEncode()
{
    if (mOwnsSource)
        delete mSource;
}

GInStream* GRunLengthEncode::CreateClone() const
{
    GRunLengthEncode* clone = new GRunLengthEncode(*this);
    if (!clone->mSource) {
        delete clone;
        return nullptr;
    }
    return clone;
}

bool GRunLengthEncode::FillBuffer()
{
    mReadPos = 0;
    if (mSource->Read(mReadBuffer, cReadSize) < 1) {
        mReadBuffer.Clear();
        return false;
    }
    return true;
}

void GRunLengthEncode::EncodeStretch(GBuffer& out)
{
    unsigned char x;
    unsigned char y;
    if (!GetNextByte(x)) {
        out += cEndOfData;
        mState = eEnded;
    } else if (!GetNextByte(y)) {
        WriteLiteral(out, &x, 1);
        out += cEndOfData;
        mState = eEnded;
    } else if (x == y) {
        mState = eRepeat;
        EncodeRepeatRun(out, x, 2);
    } else {
        mState = eLiteral;
        EncodeLiteralRun(out, x, y);
    }
}

void GRunLengthEncode::EncodeLiteralRun(GBuffer& out, unsigned char first, unsigned char second)
{
    unsigned char literal[cLongestRun];
    literal[0] = first;
    literal[1] = second;
    int32_t n = 2;
    unsigned char z;
    for (;;) {
        if (n == cLongestRun) {
            WriteLiteral(out, literal, n);
            mState = eBetweenRuns;
            return;
        }
        if (!GetNextByte(z)) {
            WriteLiteral(out, literal, n);
            out += cEndOfData;
            mState = eEnded;
            return;
        }
        if (z == literal[n - 1] && z == literal[n - 2]) {
            // A third equal byte: the two before it join it in a repeat run.
            WriteLiteral(out, literal, n - 2);
            mState = eRepeat;
            EncodeRepeatRun(out, z, 3);
            return;
        }
        literal[n++] = z;
    }
}

void GRunLengthEncode::EncodeRepeatRun(GBuffer& out, unsigned char byte, int32_t count)
{
    unsigned char z;
    for (;;) {
        if (count == cLongestRun) {
            WriteRepeat(out, byte, count);
            mState = eBetweenRuns;
            return;
        }
        if (!GetNextByte(z)) {
            WriteRepeat(out, byte, count);
            out += cEndOfData;
            mState = eEnded;
            return;
        }
        if (z != byte) {
            // The different byte starts the next run.
            UnreadByte();
            WriteRepeat(out, byte, count);
            mState = eBetweenRuns;
            return;
        }
        ++count;
    }
}

int32_t GRunLengthEncode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (max < 1)
        return -1;
    out.Swap(mSurplus);
    while (out.GetLength() < max && mState != eEnded)
        EncodeStretch(out);
    const int32_t n = std::min(max, out.GetLength());
    out.GetSubBuffer(mSurplus, n, out.GetLength() - n);
    out.SetLength(n);
    return n > 0 ? n : -1;
}

void GRunLengthEncode::Reset()
{
    mSurplus.Clear();
    mReadBuffer.Clear();
    mReadPos = 0;
    mState = eBetweenRuns;
    mSource->Reset();
}
