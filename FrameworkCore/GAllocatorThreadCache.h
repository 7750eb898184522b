#pragma once
#include <atomic>
#include <cstdint>

class GFixedSizeAllocator;

// Cells of up to 128 bytes that one thread freed, kept per cell size for its
// next allocations so that the common case takes no lock. Only the owning
// thread touches the cells; another thread may only ask for them back, which
// the owner does at its next locked call. Refilled and drained in batches
// under the allocator's lock, and given back whole when the thread ends.
//
// Cells held here count as allocated for their chunks, so a chunk holding
// one is never released while the cell is cached.
class GAllocatorThreadCache {
public:
    enum : int32_t { cClasses = 33, cCapacity = 64, cBatch = 32, cMaxPendingFrees = 4096 };

    GAllocatorThreadCache();
    GAllocatorThreadCache(const GAllocatorThreadCache&) = delete;
    GAllocatorThreadCache& operator=(const GAllocatorThreadCache&) = delete;

    // A cell of the class (cell size / 4); null when the bin is empty or the
    // cells are wanted back.
    void* Pop(int32_t sizeClass)
    {
        Bin& bin = mBins[sizeClass];
        if (bin.count == 0 || mDrainRequested.load(std::memory_order_relaxed))
            return nullptr;
        return bin.cells[--bin.count];
    }
    // Keeps a checked cell of the class; false when the bin is full, the
    // cells are wanted back or the frees kept must be counted.
    bool Push(int32_t sizeClass, void* cell)
    {
        Bin& bin = mBins[sizeClass];
        if (bin.count == cCapacity || mPendingFrees == cMaxPendingFrees ||
            mDrainRequested.load(std::memory_order_relaxed))
            return false;
        bin.cells[bin.count++] = cell;
        ++mPendingFrees;
        return true;
    }

    // The rest runs under the allocator's lock.
    bool IsFull(int32_t sizeClass) const { return mBins[sizeClass].count == cCapacity; }
    // Fills the empty bin with up to one batch from the pool.
    void Refill(int32_t sizeClass, GFixedSizeAllocator& pool);
    // Gives the bin's oldest batch back to the pool.
    void DrainBatch(int32_t sizeClass, GFixedSizeAllocator& pool);
    // Gives every cell back; pools[n] is the pool of n-byte cells.
    void DrainAll(GFixedSizeAllocator* const* pools);
    // The frees kept since the last call.
    int32_t TakePendingFrees();
    void RequestDrain() { mDrainRequested.store(true, std::memory_order_relaxed); }
    bool IsDrainRequested() const { return mDrainRequested.load(std::memory_order_relaxed); }

    GAllocatorThreadCache* GetNext() const { return mNext; }
    void SetNext(GAllocatorThreadCache* next) { mNext = next; }

private:
    struct Bin {
        int32_t count;
        void* cells[cCapacity];
    };

    Bin mBins[cClasses];
    int32_t mPendingFrees;
    std::atomic<bool> mDrainRequested;
    GAllocatorThreadCache* mNext;
};
