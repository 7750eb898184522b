#include "GMacResourceForkCheck.h"

#include <algorithm>
#include <vector>

#include "GBuffer.h"
#include "GMacResource.h"
#include "GSimpleException.h"

namespace {

enum : int32_t { cTypeEntrySize = 8, cReferenceSize = 12, cEntriesPerRead = 1024 };

typedef GMacResourceForkCheck::Area Area;

// Entries at the same offset modulo 12 are one grid: runs of a grid that
// overlap are merged, so that an entry several types share is read once.
std::vector<Area> MergeRuns(std::vector<Area> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Area& a, const Area& b) {
        const uint64_t gridA = a.start % cReferenceSize, gridB = b.start % cReferenceSize;
        return gridA != gridB ? gridA < gridB : a.start < b.start;
    });
    std::vector<Area> merged;
    for (const Area& run : runs) {
        if (!merged.empty() && merged.back().start % cReferenceSize == run.start % cReferenceSize &&
            run.start <= merged.back().end)
            merged.back().end = std::max(merged.back().end, run.end);
        else
            merged.push_back(run);
    }
    return merged;
}

}  // namespace

GMacResourceForkCheck::GMacResourceForkCheck(GMacResource& fork, int64_t length)
    : mFork(fork), mLength(uint64_t(length))
{
}

bool GMacResourceForkCheck::Run()
{
    if (!HeaderFits() || !MapFits())
        return false;
    std::vector<Area> runs;
    if (!TypesFit(runs))
        return false;
    for (const Area& run : MergeRuns(runs))
        if (!ResourcesFit(run))
            return false;
    return true;
}

bool GMacResourceForkCheck::HeaderFits()
{
    const GMacResourceHeader& header = mFork.GetHeader();
    mData = Area{header.GetDataOffset(), uint64_t(header.GetDataOffset()) + header.GetDataLength()};
    mMap = Area{header.GetMapOffset(), uint64_t(header.GetMapOffset()) + header.GetMapLength()};
    return mData.end <= mLength && mMap.end <= mLength && !mData.Overlaps(mMap);
}

bool GMacResourceForkCheck::MapFits()
{
    const GMacResourceMap& map = mFork.GetMap();
    mTypeList = Area{map.GetTypeOffset(), map.GetTypeOffset() + uint64_t(cTypeEntrySize) * map.GetNumTypeItems()};
    mNameList = map.GetNameOffset();
    return mTypeList.end <= mLength && mNameList <= mLength && mMap.start < mTypeList.start &&
           mTypeList.start < mMap.end && mMap.start < mNameList && mNameList <= mMap.end &&
           !mTypeList.HasInside(mNameList);
}

bool GMacResourceForkCheck::TypesFit(std::vector<Area>& runs)
{
    const int32_t count = mFork.GetMap().GetNumTypeItems();
    mFork.Seek(mTypeList.start + 2);
    GBuffer entries;
    for (int32_t done = 0; done < count;) {
        const int32_t n = std::min<int32_t>(count - done, cEntriesPerRead);
        mFork.ReadExactly(entries, n * cTypeEntrySize);
        for (int32_t i = 0; i < n; ++i) {
            const GMacResourceType type = mFork.MakeType(entries, i * cTypeEntrySize);
            const uint64_t references = type.GetOffset();
            if (references > mLength || !(mMap.start < references && references < mMap.end) ||
                mTypeList.HasInside(references) || references == mNameList ||
                uint64_t(type.GetNumItems()) >= mLength)
                return false;
            runs.push_back(Area{references, references + uint64_t(cReferenceSize) * type.GetNumItems()});
        }
        done += n;
    }
    return true;
}

bool GMacResourceForkCheck::ResourcesFit(const Area& run)
{
    GBuffer entries;
    for (uint64_t at = run.start; at < run.end;) {
        const int32_t n = int32_t(std::min<uint64_t>((run.end - at) / cReferenceSize, cEntriesPerRead));
        mFork.Seek(at);
        mFork.ReadExactly(entries, n * cReferenceSize);
        for (int32_t i = 0; i < n; ++i)
            if (!ResourceFits(mFork.ReadReference(entries, i * cReferenceSize)))
                return false;
        at += uint64_t(n) * cReferenceSize;
    }
    return true;
}

bool GMacResourceForkCheck::ResourceFits(const GMacResourceData& data) const
{
    return data.GetOffset() >= mData.start && mData.end < mLength && data.GetLength() <= mData.end - mData.start;
}

bool GMacResourceForkCheck::IsResourceFork(const GInStream& stream, int64_t length)
{
    if (length <= 0)
        return false;
    try {
        GMacResource fork(stream);
        return GMacResourceForkCheck(fork, length).Run();
    } catch (const GSimpleException&) {
        return false;
    }
}
