/*
 * Splits one area of cAreaSize bytes into equal cells and keeps the free ones on a list stored
 * inside them. A free cell's first four bytes hold the index of the next free cell, and mFreeHead
 * holds the first. The constructor links the cells in order and registers the area with the chunk
 * map; the destructor unregisters it before freeing. AllocBlock pops the head and FreeBlock pushes
 * a cell back, both unchecked, so callers must respect mFreeCount and pass only this chunk's
 * cells.
 */
#include "GAllocatorChunk.h"

#include <cstring>

#include "GAllocatorChunkMap.h"

static_assert(uint32_t(GAllocatorChunk::cAreaSize) == uint32_t(GAllocatorChunkMap::cAreaSize), "one area per map entry");

namespace {

// memcpy reads the link without assuming uint32_t alignment and without breaking aliasing rules.
inline uint32_t ReadLink(const unsigned char* cell)
{
    uint32_t link;
    std::memcpy(&link, cell, sizeof link);
    return link;
}

inline void WriteLink(unsigned char* cell, uint32_t link)
{
    std::memcpy(cell, &link, sizeof link);
}

}  // namespace

GAllocatorChunk::GAllocatorChunk(unsigned cellSize)
    : mArea(static_cast<unsigned char*>(::operator new[](cAreaSize))),
      mFreeHead(0),
      mCellSize(cellSize),
      mFreeCount(int32_t(cAreaSize / cellSize)),
      mCellCount(int32_t(cAreaSize / cellSize)),
      mNext(nullptr)
{
    // The last cell links past the end; the link is never followed because the
    // free count reaches 0 when that cell is handed out.
    for (int32_t i = 0; i < mCellCount; ++i)
        WriteLink(mArea + size_t(i) * mCellSize, uint32_t(i + 1));
    GAllocatorChunkMap::Register(mArea, mCellSize);
}

GAllocatorChunk::~GAllocatorChunk()
{
    GAllocatorChunkMap::Unregister(mArea);
    ::operator delete[](mArea);
}

void* GAllocatorChunk::AllocBlock()
{
    unsigned char* cell = mArea + size_t(mFreeHead) * mCellSize;
    mFreeHead = ReadLink(cell);
    --mFreeCount;
    return cell;
}

void GAllocatorChunk::FreeBlock(void* p)
{
    unsigned char* cell = static_cast<unsigned char*>(p);
    WriteLink(cell, mFreeHead);
    // The index comes from the byte offset; e.g. offset 96 with 32-byte cells is index 3.
    mFreeHead = uint32_t((cell - mArea) / mCellSize);
    ++mFreeCount;
}
