#include "GMacResourcePostInStream.h"

#include <algorithm>

#include "GException.h"
#include "GMacResourceData.h"
#include "GSimpleException.h"

namespace {

enum : int32_t {
    cFirstID = 501,
    cLastID = 32767,
    cReferenceSize = 12,
    cEntriesPerRead = 1024,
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
      mIDsExhausted(other.mIDsExhausted),
      mIndex(other.mIndex)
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
        mIndex = other.mIndex;
        mSegmentSource.reset();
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

const GMacResourcePostInStream::PostIndex& GMacResourcePostInStream::Index()
{
    if (mIndex)
        return *mIndex;
    auto index = std::make_shared<PostIndex>();
    index->type = mResource.GetType(cPOST);
    index->firstIndex.assign(65536, -1);
    const int32_t count = index->type.GetNumItems();
    index->whole = 0;
    if (count > 0) {
        mResource.Seek(index->type.GetOffset());
        GBuffer entries;
        while (index->whole < count) {
            const int32_t n = std::min(count - index->whole, int32_t(cEntriesPerRead));
            mResource.ReadAvailable(entries, n * cReferenceSize);
            const int32_t got = entries.GetLength() / cReferenceSize;
            for (int32_t i = 0; i < got; ++i) {
                const int32_t id = int32_t(uint32_t(entries[i * cReferenceSize]) << 8 | entries[i * cReferenceSize + 1]);
                int32_t& first = index->firstIndex[size_t(int16_t(id) + 32768)];
                if (first < 0)
                    first = index->whole + i;
            }
            index->whole += got;
            if (got < n)
                break;
        }
    }
    mIndex = index;
    return *mIndex;
}

GMacResourceData GMacResourcePostInStream::FindPost(int16_t id)
{
    const PostIndex& index = Index();
    const int32_t at = index.firstIndex[size_t(id + 32768)];
    if (at >= 0)
        return mResource.GetDataAtIndex(index.type, at);
    if (index.whole < index.type.GetNumItems())
        throw GSimpleException(2453);  // the list ends before the id could be found
    return GMacResourceData();
}

int32_t GMacResourcePostInStream::ReadSegment(const GMacResourceData& data)
{
    try {
        if (!mSegmentSource)
            mSegmentSource.reset(mResource.CreateInStream());
        GInStream* segment = mSegmentSource.get();
        if (!segment || data.GetLength() < 2)
            return -1;
        const int64_t offset = int64_t(data.GetOffset());
        segment->Reset();
        if (segment->Skip(offset) != offset)
            return -1;
        GBuffer head;
        if (segment->Read(head, 2) < 2)
            return -1;
        if (head[0] == 1 || head[0] == 2) {
            const int64_t wanted = int64_t(data.GetLength()) - 2;
            if (wanted > int64_t(INT32_MAX) - mAssembled.GetLength())
                return -1;  // more than a buffer holds: no fork here is that long
            GBuffer bytes;
            GBuffer piece;
            while (bytes.GetLength() < wanted) {
                const int32_t n = int32_t(std::min<int64_t>(cPiece, wanted - bytes.GetLength()));
                if (segment->Read(piece, n) < n)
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
    const GMacResourceData data = FindPost(id);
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
