#pragma once
#include <cstdint>

#include "GDict.h"

class GBuffer;
class GPathName;

// An optional recorder of block usage for developers: applications register
// and unregister their own blocks and dump a table of sizes with their peak
// and total counts. Nothing in the framework registers blocks.
class GAllocationStatistics {
public:
    struct GBlockUsage {
        int32_t size;
        int32_t maxAlive;
        int32_t alive;
        int32_t total;
    };

    GAllocationStatistics();
    GAllocationStatistics(const GAllocationStatistics& other);
    GAllocationStatistics& operator=(const GAllocationStatistics& other);
    ~GAllocationStatistics();

    // Null unless one was set.
    static GAllocationStatistics* GetInstance() { return sInstance; }
    // Deletes the instance held before and keeps this one.
    static void SetInstance(GAllocationStatistics* statistics);

    void RegisterBlock(void* block, int32_t size);
    void UnRegisterBlock(void* block);

    // Writes the report to a file, replacing it and creating missing folders.
    void DumpAllocationStats(const GPathName& file);

protected:
    // The report's text, lines ending in "\r\n": two totals, a header and one
    // row per size from 0 up to the largest recorded size of at most 4,096.
    void WriteReport(GBuffer& out);

private:
    static bool CompareUsageData(const GBlockUsage& a, const GBlockUsage& b) { return a.size < b.size; }

    GDict<void*, int32_t> mBlockSizes;
    GDict<int32_t, GBlockUsage> mUsageBySize;
    bool mBusy;
    int32_t mMegabyteRemainder;
    int32_t mMegabytesRequested;
    int32_t mPeakBytes;
    int32_t mCurrentBytes;

    static GAllocationStatistics* sInstance;
};
