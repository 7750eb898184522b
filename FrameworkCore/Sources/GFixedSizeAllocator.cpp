#include "GFixedSizeAllocator.h"

GAllocatorChunk* GFixedSizeAllocator::ChunkWithRoom()
{
    if (!mAllocChunk || mAllocChunk->GetNumAvailable() == 0) {
        mAllocChunk = nullptr;
        for (GAllocatorChunk* c = mFirst; c; c = c->GetNext())
            if (c->GetNumAvailable() > 0) {
                mAllocChunk = c;
                break;
            }
        if (!mAllocChunk)
            AddChunk(new GAllocatorChunk(mCellSize));
    }
    return mAllocChunk;
}

bool GFixedSizeAllocator::HasRoom() const
{
    if (mAllocChunk && mAllocChunk->GetNumAvailable() > 0)
        return true;
    for (GAllocatorChunk* c = mFirst; c; c = c->GetNext())
        if (c->GetNumAvailable() > 0)
            return true;
    return false;
}

void GFixedSizeAllocator::AddChunk(GAllocatorChunk* chunk)
{
    chunk->SetNext(mFirst);
    mFirst = chunk;
    mAllocChunk = chunk;
}

void* GFixedSizeAllocator::AllocBlock()
{
    return ChunkWithRoom()->AllocBlock();
}

int32_t GFixedSizeAllocator::AllocBlocks(void** out, int32_t max)
{
    GAllocatorChunk* chunk = ChunkWithRoom();
    const int32_t n = chunk->GetNumAvailable() < max ? chunk->GetNumAvailable() : max;
    for (int32_t i = 0; i < n; ++i)
        out[i] = chunk->AllocBlock();
    return n;
}

void GFixedSizeAllocator::FreeBlock(void* p)
{
    if (!mFreeChunk || !mFreeChunk->Contains(p)) {
        mFreeChunk = mFirst;
        while (mFreeChunk && !mFreeChunk->Contains(p))
            mFreeChunk = mFreeChunk->GetNext();
        if (!mFreeChunk)
            return;  // not ours: a caller error that must not write anywhere
    }
    mFreeChunk->FreeBlock(p);
}

unsigned GFixedSizeAllocator::ReleaseFreeChunks()
{
    unsigned released = 0;
    GAllocatorChunk* previous = nullptr;
    GAllocatorChunk* chunk = mFirst;
    while (chunk) {
        GAllocatorChunk* next = chunk->GetNext();
        if (chunk->IsFree()) {
            if (previous)
                previous->SetNext(next);
            else
                mFirst = next;
            delete chunk;
            mAllocChunk = nullptr;
            mFreeChunk = nullptr;
            released += GAllocatorChunk::cAreaSize;
        } else {
            previous = chunk;
        }
        chunk = next;
    }
    return released;
}

void GFixedSizeAllocator::ReleaseAllChunks()
{
    while (GAllocatorChunk* chunk = mFirst) {
        mFirst = chunk->GetNext();
        delete chunk;
    }
    mAllocChunk = nullptr;
    mFreeChunk = nullptr;
}
