#include "GFlateDecode.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "GSimpleException.h"

namespace {

const int32_t cZLibProblem = 2455;

z_stream* NewZStream()
{
    z_stream* z = new z_stream();
    z->zalloc = Z_NULL;
    z->zfree = Z_NULL;
    z->opaque = Z_NULL;
    return z;
}

GAutoPtr<GInStream, GDeletePtr> Borrowed(GInStream& source)
{
    GAutoPtr<GInStream, GDeletePtr> p(&source);
    p.Release();
    return p;
}

}  // namespace

GFlateDecode::GFlateDecode(GInStream& source)
    : mSource(Borrowed(source)), mState(eNotStarted), mZStream(NewZStream()), mDelivered(0)
{
}

GFlateDecode::GFlateDecode(GInStream* source)
    : mSource(source), mState(eNotStarted), mZStream(NewZStream()), mDelivered(0)
{
}

GFlateDecode::~GFlateDecode()
{
    EndInflation();
    delete mZStream;
}

void GFlateDecode::EndInflation()
{
    if (mState == eInflating)
        inflateEnd(mZStream);
    mState = eFinished;
}

bool GFlateDecode::ReadChunk()
{
    const int32_t got = mSource->Read(mInput, cChunkSize);
    if (got < 1) {
        mZStream->next_in = Z_NULL;
        mZStream->avail_in = 0;
        return false;
    }
    mZStream->next_in = mInput.GetPtr();
    mZStream->avail_in = uInt(got);
    return true;
}

void GFlateDecode::Start()
{
    if (mState != eNotStarted)
        return;
    // An empty source is no error: it simply holds no data.
    if (!ReadChunk()) {
        mState = eFinished;
        return;
    }
    if (inflateInit(mZStream) != Z_OK)
        throw GSimpleException(cZLibProblem);
    mState = eInflating;
}

void GFlateDecode::OnDataError(bool produced)
{
    // Producers often end a stream with a stray line end or blank that the
    // inflater takes for more data; and bytes decoded before damage are kept.
    const bool strayBlank = mZStream->avail_in == 1 &&
        (*mZStream->next_in == 0x20 || *mZStream->next_in == 0x0A || *mZStream->next_in == 0x0D);
    if (!strayBlank && !produced)
        throw GSimpleException(cZLibProblem);
    EndInflation();
}

int32_t GFlateDecode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (max < 1)
        return -1;
    out.Allocate(max);
    Start();
    z_stream& z = *mZStream;
    z.next_out = out.GetWritePtr();
    z.avail_out = uInt(max);
    while (mState != eFinished && z.avail_out > 0) {
        const int result = inflate(&z, Z_SYNC_FLUSH);
        if (result == Z_STREAM_END) {
            EndInflation();
        } else if (result == Z_OK || (result == Z_BUF_ERROR && z.avail_in == 0)) {
            // A source that ends before the zlib stream does ends the data.
            if (z.avail_in == 0 && z.avail_out > 0 && !ReadChunk())
                EndInflation();
        } else if (result == Z_DATA_ERROR) {
            OnDataError(z.avail_out < uInt(max));
        } else {
            throw GSimpleException(cZLibProblem);
        }
    }
    const int32_t n = max - int32_t(z.avail_out);
    out.SetLength(n);
    mDelivered += n;
    return n > 0 ? n : -1;
}

void GFlateDecode::Reset()
{
    if (mState == eInflating)
        inflateEnd(mZStream);
    mState = eNotStarted;
    mSource->Reset();
    mDelivered = 0;
}

GInStream* GFlateDecode::CreateClone() const
{
    GInStream* source = mSource->CreateClone();
    if (!source)
        return nullptr;
    std::unique_ptr<GFlateDecode> clone(new GFlateDecode(source));
    source->Reset();
    // Decoded again from the start in chunks of the decoder's own size; the
    // count is 64-bit, each request bounded.
    GBuffer scratch;
    for (int64_t left = mDelivered; left > 0;) {
        const int32_t got = clone->Read(scratch, int32_t(std::min<int64_t>(left, cChunkSize)));
        if (got < 1)
            break;
        left -= got;
    }
    clone->mDelivered = mDelivered;
    // A decoder that has ended gives nothing more, whatever its source still
    // holds; its clone must not go on where damage was tolerated.
    if (mState == eFinished)
        clone->EndInflation();
    return clone.release();
}
