#include "GMacResourcePostInStream.h"

#include <algorithm>

#include "GException.h"
#include "GMacResourceData.h"
#include "GPartialInStream.h"

namespace {

enum : int32_t {
    cFirstID = 501,
    cLastID = 32767,
    // A segment's length field may say up to 4 GiB: it is read in pieces, so
    // that no more is held than the fork gives.
    cPiece = 65536,
};

const uint32_t cPOST = 0x504F5354;  // "POST"

}  // namespace

GMacResourcePostInStream::GMacResourcePostInStream(const GForkBase<PWinForkImp>& fork,
                                                   const GMacResource& resource)
    : mForkStream(fork.CreateInStream()),
      mResource(resource),
      mNextID(cFirstID),
      mState(cReadingResources),
      mIDsExhausted(false)
{
}

GMacResourcePostInStream::GMacResourcePostInStream(const GMacResourcePostInStream& other)
    : GInStream(other),
      mForkStream(other.mForkStream ? other.mForkStream->CreateClone() : nullptr),
      mResource(other.mResource),
      mAssembled(other.mAssembled),
      mNextID(other.mNextID),
      mState(other.mState),
      mIDsExhausted(other.mIDsExhausted)
{
}

GMacResourcePostInStream& GMacResourcePostInStream::operator=(const GMacResourcePostInStream& other)
{
    if (&other != this) {
        GInStream* forkStream = other.mForkStream ? other.mForkStream->CreateClone() : nullptr;
        delete mForkStream;
        mForkStream = forkStream;
        mResource = other.mResource;
        mAssembled = other.mAssembled;
        mNextID = other.mNextID;
        mState = other.mState;
        mIDsExhausted = other.mIDsExhausted;
    }
    return *this;
}

GMacResourcePostInStream::~GMacResourcePostInStream()
{
    delete mForkStream;
}

GInStream* GMacResourcePostInStream::CreateClone() const
{
    return new GMacResourcePostInStream(*this);
}

int32_t GMacResourcePostInStream::ReadSegment(const GMacResourceData& data)
{
    try {
        GPartialInStream segment(mResource.CreateInStream(), data.GetOffset(), data.GetLength());
        GBuffer head;
        if (segment.Read(head, 2) < 2)
            return -1;
        if (head[0] == 1 || head[0] == 2) {
            const int64_t wanted = int64_t(data.GetLength()) - 2;
            if (wanted > int64_t(INT32_MAX) - mAssembled.GetLength())
                return -1;  // more than a buffer holds: no fork here is that long
            GBuffer bytes;
            GBuffer piece;
            while (bytes.GetLength() < wanted) {
                const int32_t n = int32_t(std::min<int64_t>(cPiece, wanted - bytes.GetLength()));
                if (segment.Read(piece, n) < n)
                    return -1;
                bytes += piece;
            }
            mAssembled += bytes;
        }
        return head[0];
    } catch (const GException&) {
        return -1;
    }
}

void GMacResourcePostInStream::ReadNextSegment()
{
    if (mIDsExhausted) {
        mState = cEnded;
        return;
    }
    const int16_t id = mNextID;
    const GMacResourceData data = mResource.GetData(cPOST, id);
    if (data.GetResourceID() != id) {
        mState = cEnded;
        return;
    }
    if (id == cLastID)
        mIDsExhausted = true;
    else
        ++mNextID;
    switch (ReadSegment(data)) {
    case 0:
    case 1:
    case 2:
    case 3:
        return;
    case 4:
        mState = cReadingFork;
        return;
    default:  // 5 and above, or a short or failing segment
        mState = cEnded;
        return;
    }
}

int32_t GMacResourcePostInStream::Read(GBuffer& out, int32_t max)
{
    while (mState == cReadingResources && mAssembled.GetLength() < max)
        ReadNextSegment();
    if (mState == cReadingFork && mAssembled.GetLength() < max) {
        GBuffer more;
        if (!mForkStream || mForkStream->Read(more, max - mAssembled.GetLength()) < 1)
            mState = cEnded;
        else
            mAssembled += more;
    }
    const int32_t n = std::min(max, mAssembled.GetLength());
    if (n <= 0) {
        out.Clear();
        return -1;
    }
    mAssembled.GetSubBuffer(out, 0, n);
    mAssembled.Remove(0, n);
    return n;
}

void GMacResourcePostInStream::Reset()
{
    if (mForkStream)
        mForkStream->Reset();
    mNextID = cFirstID;
    mAssembled.Clear();
    mState = cReadingResources;
    mIDsExhausted = false;
}
