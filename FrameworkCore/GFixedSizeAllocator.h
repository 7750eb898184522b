#pragma once
#include "GAllocatorChunk.h"

// The pool of one cell size: a list of chunks, newest first, with the chunks
// last used for allocating and for freeing remembered so that the common case
// needs no walk. Used only under the allocator's lock.
class GFixedSizeAllocator {
public:
    explicit GFixedSizeAllocator(unsigned cellSize)
        : mCellSize(cellSize), mFirst(nullptr), mAllocChunk(nullptr), mFreeChunk(nullptr)
    {
    }
    GFixedSizeAllocator(const GFixedSizeAllocator&) = default;
    GFixedSizeAllocator& operator=(const GFixedSizeAllocator&) = default;

    // Whether a cell can be had without a new chunk.
    bool HasRoom() const;
    // Puts a new chunk, made by the caller, at the head of the list.
    void AddChunk(GAllocatorChunk* chunk);

    // Makes a chunk when none has room.
    void* AllocBlock();
    // Takes up to max cells (max >= 1) from the chunk AllocBlock would take
    // the next one from, so chunks open exactly when they did one by one.
    // Gives the count, at least 1.
    int32_t AllocBlocks(void** out, int32_t max);
    // p must lie in one of this pool's chunks.
    void FreeBlock(void* p);
    // Frees every chunk whose cells are all free; gives the bytes released.
    unsigned ReleaseFreeChunks();
    // Frees every chunk, whatever its cells hold (the allocator's end).
    void ReleaseAllChunks();

protected:
    GAllocatorChunk* ChunkWithRoom();

    unsigned mCellSize;
    GAllocatorChunk* mFirst;
    GAllocatorChunk* mAllocChunk;
    GAllocatorChunk* mFreeChunk;
};
