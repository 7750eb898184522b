/*
 * Pads a source stream's output with a fixed byte so the total delivered becomes a multiple of the
 * block length. The stream owns and deletes its source, using a clone when built from a reference.
 * mDelivered counts the bytes given out, padding included.
 */
#include "GPaddedInStream.h"

#include "GBuffer.h"

GPaddedInStream::GPaddedInStream(GInStream& source, uint32_t blockLength, unsigned char padByte)
    : GPaddedInStream(source.CreateClone(), blockLength, padByte)
{
}

// A block length of 0 becomes 1, which means no padding. The source is rewound so the count starts
// at its beginning.
GPaddedInStream::GPaddedInStream(GInStream* source, uint32_t blockLength, unsigned char padByte)
    : mSource(source), mDelivered(0), mBlockLength(blockLength < 1 ? 1 : blockLength), mPadByte(padByte)
{
    if (mSource)
        mSource->Reset();
}

GPaddedInStream::~GPaddedInStream()
{
    delete mSource;
}

GInStream* GPaddedInStream::CreateClone() const
{
    GInStream* source = mSource ? mSource->CreateClone() : nullptr;
    if (!source)
        return nullptr;
    GPaddedInStream* clone = new GPaddedInStream(source, mBlockLength, mPadByte);
    // The clone starts at the source's beginning and then skips the delivered count, padding
    // included.
    clone->Skip(int64_t(mDelivered));
    return clone;
}

int32_t GPaddedInStream::Read(GBuffer& out, int32_t max)
{
    int32_t got = mSource ? mSource->Read(out, max) : -1;
    const bool ended = got < 1;
    if (ended) {
        out.Clear();
        got = 0;
    } else {
        mDelivered += uint32_t(got);
    }
    // Example: reading 10 at a time from a 13-byte source with block 8, the first read returns 10
    // with no room to pad. The second gets 3 bytes, pads to 16 and returns 6.
    while (got < max && mDelivered % mBlockLength != 0) {
        out += mPadByte;
        ++mDelivered;
        ++got;
    }
    return ended && got == 0 ? -1 : got;
}

void GPaddedInStream::Reset()
{
    if (mSource)
        mSource->Reset();
    mDelivered = 0;
}
