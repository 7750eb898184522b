#include "GAllocationStatistics.h"

#include <algorithm>

#include "GBoolBlocker.h"
#include "GBuffer.h"
#include "GDictIterator.h"
#include "GFileOutStream.h"
#include "GPathName.h"
#include "GTable.h"

GAllocationStatistics* GAllocationStatistics::sInstance = nullptr;

namespace {

const int32_t cMebibyte = 1048576;
const int32_t cLargestListedSize = 4096;

void AppendNumber(GBuffer& out, int64_t value)
{
    out += GBuffer(value);
}

}  // namespace

GAllocationStatistics::GAllocationStatistics()
    : mBusy(false), mMegabyteRemainder(0), mMegabytesRequested(0), mPeakBytes(0), mCurrentBytes(0)
{
}

GAllocationStatistics::GAllocationStatistics(const GAllocationStatistics& other)
    : mBlockSizes(other.mBlockSizes),
      mUsageBySize(other.mUsageBySize),
      mBusy(false),
      mMegabyteRemainder(other.mMegabyteRemainder),
      mMegabytesRequested(other.mMegabytesRequested),
      mPeakBytes(other.mPeakBytes),
      mCurrentBytes(other.mCurrentBytes)
{
}

GAllocationStatistics& GAllocationStatistics::operator=(const GAllocationStatistics& other)
{
    if (this != &other) {
        mBlockSizes = other.mBlockSizes;
        mUsageBySize = other.mUsageBySize;
        mMegabyteRemainder = other.mMegabyteRemainder;
        mMegabytesRequested = other.mMegabytesRequested;
        mPeakBytes = other.mPeakBytes;
        mCurrentBytes = other.mCurrentBytes;
    }
    return *this;
}

GAllocationStatistics::~GAllocationStatistics()
{
    mBusy = true;
}

void GAllocationStatistics::SetInstance(GAllocationStatistics* statistics)
{
    if (statistics == sInstance)
        return;
    delete sInstance;
    sInstance = statistics;
}

void GAllocationStatistics::RegisterBlock(void* block, int32_t size)
{
    if (mBusy)
        return;
    GBoolBlocker busy(mBusy);
    mBlockSizes.Set(block, size);
    if (GBlockUsage* usage = mUsageBySize.Lookup(size)) {
        ++usage->alive;
        ++usage->total;
        usage->maxAlive = std::max(usage->maxAlive, usage->alive);
    } else {
        mUsageBySize.Set(size, GBlockUsage{size, 1, 1, 1});
    }
    mCurrentBytes += size;
    mPeakBytes = std::max(mPeakBytes, mCurrentBytes);
    mMegabyteRemainder += size;
    while (mMegabyteRemainder > cMebibyte) {
        ++mMegabytesRequested;
        mMegabyteRemainder -= cMebibyte;
    }
}

void GAllocationStatistics::UnRegisterBlock(void* block)
{
    if (mBusy)
        return;
    GBoolBlocker busy(mBusy);
    int32_t slot;
    const int32_t home = mBlockSizes.Find(block, slot);
    if (home < 0)
        return;
    const int32_t size = *mBlockSizes.Lookup(block);
    mBlockSizes.RemoveAt(slot, home);
    if (GBlockUsage* usage = mUsageBySize.Lookup(size))
        --usage->alive;
    mCurrentBytes -= size;
}

void GAllocationStatistics::WriteReport(GBuffer& out)
{
    GBoolBlocker busy(mBusy);
    GTable<GBlockUsage> records;
    records.SetAllocation(mUsageBySize.GetCount());
    {
        GDictIterator<int32_t, GBlockUsage> it(mUsageBySize);
        int32_t size;
        GBlockUsage usage;
        while (it.GetNext(size, usage))
            records.Append(usage);
    }
    std::sort(records.GetData(), records.GetData() + records.GetCount(), CompareUsageData);

    out.Clear();
    out += "Num megabytes requested: ";
    AppendNumber(out, int64_t(mMegabytesRequested));
    out += "\r\nMax bytes allocated: ";
    AppendNumber(out, int64_t(mPeakBytes));
    out += "\r\nSize\tMax\tNum\tMaxNumBytes\r\n";
    int32_t running = 0;
    for (int32_t i = 0; i < records.GetCount(); ++i) {
        const GBlockUsage& record = records[i];
        if (record.size > cLargestListedSize)
            break;
        for (; running < record.size; ++running) {
            AppendNumber(out, int64_t(running));
            out += "\t0\t0\r\n";
        }
        AppendNumber(out, int64_t(record.size));
        out += "\t";
        AppendNumber(out, int64_t(record.maxAlive));
        out += "\t";
        AppendNumber(out, int64_t(record.total));
        out += "\t";
        AppendNumber(out, int64_t(record.maxAlive) * record.size);
        out += "\r\n";
        running = record.size + 1;
    }
}

void GAllocationStatistics::DumpAllocationStats(const GPathName& file)
{
    GBoolBlocker busy(mBusy);
    GFileOutStream out(file, true);
    GBuffer report;
    WriteReport(report);
    out.Write(report);
}
