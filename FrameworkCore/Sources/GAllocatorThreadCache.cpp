#include "GAllocatorThreadCache.h"

#include <cstring>

#include "GFixedSizeAllocator.h"

GAllocatorThreadCache::GAllocatorThreadCache() : mPendingFrees(0), mDrainRequested(false), mNext(nullptr)
{
    for (Bin& bin : mBins)
        bin.count = 0;
}

void GAllocatorThreadCache::Refill(int32_t sizeClass, GFixedSizeAllocator& pool)
{
    // Taken into a local batch first: making a chunk may run the new handler,
    // which drains this cache.
    void* batch[cBatch];
    const int32_t n = pool.AllocBlocks(batch, cBatch);
    Bin& bin = mBins[sizeClass];
    // Reversed, so the cells go out in the pool's order.
    for (int32_t i = n - 1; i >= 0 && bin.count < cCapacity; --i)
        bin.cells[bin.count++] = batch[i];
}

void GAllocatorThreadCache::DrainBatch(int32_t sizeClass, GFixedSizeAllocator& pool)
{
    Bin& bin = mBins[sizeClass];
    const int32_t n = bin.count < cBatch ? bin.count : cBatch;
    for (int32_t i = 0; i < n; ++i)
        pool.FreeBlock(bin.cells[i]);
    bin.count -= n;
    std::memmove(bin.cells, bin.cells + n, sizeof(void*) * size_t(bin.count));
}

void GAllocatorThreadCache::DrainAll(GFixedSizeAllocator* const* pools)
{
    for (int32_t sizeClass = 1; sizeClass < cClasses; ++sizeClass) {
        Bin& bin = mBins[sizeClass];
        for (int32_t i = 0; i < bin.count; ++i)
            pools[sizeClass * 4]->FreeBlock(bin.cells[i]);
        bin.count = 0;
    }
    mDrainRequested.store(false, std::memory_order_relaxed);
}

int32_t GAllocatorThreadCache::TakePendingFrees()
{
    const int32_t n = mPendingFrees;
    mPendingFrees = 0;
    return n;
}
