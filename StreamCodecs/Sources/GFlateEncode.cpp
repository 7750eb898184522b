#include "GFlateEncode.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "GSimpleException.h"

namespace {

const int32_t cZLibProblem = 2455;

GAutoPtr<GInStream, GDeletePtr> Borrowed(GInStream& source)
{
    GAutoPtr<GInStream, GDeletePtr> p(&source);
    p.Release();
    return p;
}

}  // namespace

GFlateEncode::GFlateEncode(GInStream& source, int32_t level)
    : mSource(Borrowed(source)), mZStream(nullptr), mInputState(eFinished), mLevel(0), mDelivered(0),
      mOutputPos(0)
{
    CommonConstructor(level);
}

GFlateEncode::GFlateEncode(GInStream* source, int32_t level)
    : mSource(source), mZStream(nullptr), mInputState(eFinished), mLevel(0), mDelivered(0), mOutputPos(0)
{
    CommonConstructor(level);
}

GFlateEncode::~GFlateEncode()
{
    FreeZStream();
}

void GFlateEncode::FreeZStream()
{
    if (!mZStream)
        return;
    deflateEnd(mZStream);
    delete mZStream;
    mZStream = nullptr;
}

void GFlateEncode::CommonConstructor(int32_t level)
{
    mLevel = std::min(9, std::max(0, level));
    mDelivered = 0;
    mOutput.Clear();
    mOutputPos = 0;
    mInput.Allocate(cChunkSize);
    const int32_t got = mSource->Read(mInput, cChunkSize);
    if (got < 1) {
        mInputState = eFinished;
        return;
    }
    mZStream = new z_stream();
    mZStream->zalloc = Z_NULL;
    mZStream->zfree = Z_NULL;
    mZStream->opaque = Z_NULL;
    mZStream->next_in = mInput.GetPtr();
    mZStream->avail_in = uInt(got);
    mInputState = got < cChunkSize ? eLastChunk : eMoreInput;
    if (deflateInit(mZStream, mLevel) != Z_OK) {
        delete mZStream;
        mZStream = nullptr;
        throw GSimpleException(cZLibProblem);
    }
}

void GFlateEncode::ReadChunk()
{
    const int32_t got = std::max(0, mSource->Read(mInput, cChunkSize));
    mZStream->next_in = mInput.GetPtr();
    mZStream->avail_in = uInt(got);
    if (got < cChunkSize)
        mInputState = eLastChunk;
}

void GFlateEncode::Deflate()
{
    z_stream& z = *mZStream;
    mOutput.SetLength(cOutputBlock);
    mOutputPos = 0;
    z.next_out = mOutput.GetWritePtr();
    z.avail_out = cOutputBlock;
    const int result = deflate(&z, mInputState != eMoreInput ? Z_FINISH : Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        throw GSimpleException(cZLibProblem);
    mOutput.SetLength(cOutputBlock - int32_t(z.avail_out));
    if (z.avail_in == 0 && mInputState == eMoreInput)
        ReadChunk();
    if (result == Z_STREAM_END) {
        mInputState = eFinished;
        mInput.Clear();
        FreeZStream();
    }
}

int32_t GFlateEncode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (Finished())
        return -1;
    if (max < 1)
        return 0;
    out.Allocate(max);
    unsigned char* to = out.GetWritePtr();
    int32_t n = 0;
    while (n < max) {
        const int32_t held = mOutput.GetLength() - mOutputPos;
        if (held > 0) {
            const int32_t k = std::min(held, max - n);
            std::memcpy(to + n, mOutput.GetPtr() + mOutputPos, size_t(k));
            mOutputPos += k;
            n += k;
        } else if (mInputState == eFinished) {
            break;
        } else {
            Deflate();
        }
    }
    out.SetLength(n);
    mDelivered += n;
    return n > 0 ? n : -1;
}

void GFlateEncode::Reset()
{
    mSource->Reset();
    FreeZStream();
    mInput.Clear();
    CommonConstructor(mLevel);
}

GInStream* GFlateEncode::CreateClone() const
{
    GInStream* source = mSource->CreateClone();
    if (!source)
        return nullptr;
    source->Reset();
    std::unique_ptr<GFlateEncode> clone(new GFlateEncode(source, mLevel));
    GBuffer scratch;
    for (int64_t left = mDelivered; left > 0;) {
        const int32_t got = clone->Read(scratch, int32_t(std::min<int64_t>(left, 4096)));
        if (got < 1)
            break;
        left -= got;
    }
    return clone.release();
}
