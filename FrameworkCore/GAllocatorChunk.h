#pragma once
#include <cstdint>

// One 32 KB area cut into equal cells. Free cells are chained through their
// first four bytes; the link is the index of the next free cell within this
// chunk, so 4-byte cells work with 8-byte pointers and a chunk of 4-byte cells
// still holds 8,192 of them. Used only under the allocator's lock.
class GAllocatorChunk {
public:
    enum : uint32_t { cAreaSize = 32768 };

    explicit GAllocatorChunk(unsigned cellSize);
    ~GAllocatorChunk();
    // Copies the fields as they are: the two chunks then share the area.
    GAllocatorChunk(const GAllocatorChunk&) = default;
    GAllocatorChunk& operator=(const GAllocatorChunk&) = default;

    // Only called while GetNumAvailable() > 0.
    void* AllocBlock();
    void FreeBlock(void* p);

    bool Contains(const void* p) const
    {
        const unsigned char* c = static_cast<const unsigned char*>(p);
        return c >= mArea && c < mArea + cAreaSize;
    }
    bool IsFree() const { return mFreeCount == mCellCount; }
    int32_t GetNumAvailable() const { return mFreeCount; }
    int32_t GetCellCount() const { return mCellCount; }
    unsigned GetCellSize() const { return mCellSize; }
    GAllocatorChunk* GetNext() const { return mNext; }
    void SetNext(GAllocatorChunk* next) { mNext = next; }

protected:
    unsigned char* mArea;
    uint32_t mFreeHead;  // index of the first free cell
    unsigned mCellSize;
    int32_t mFreeCount;
    int32_t mCellCount;
    GAllocatorChunk* mNext;
};
