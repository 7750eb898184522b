#pragma once
// Test access to the allocator's protected state: a pointer to a member named
// through a derived class reaches the member of the real instance.
#include "GAllocator.h"
#include "GAllocatorChunk.h"
#include "GFixedSizeAllocator.h"

struct AllocatorProbe : GAllocator {
    static char* Reserve() { return sReservedBuffer; }
    static std::new_handler& OldNewHandler() { return sOldNewHandler; }
    static std::new_handler Handler() { return &AllocatorProbe::NewHandler; }
    static int32_t Index(unsigned size) { return GetIndex(size); }
    static int32_t& FreeCounter() { return GetInstance().*(&AllocatorProbe::mFreeCounter); }
    static void* FreeListHead(unsigned sizeClass)
    {
        return (GetInstance().*(&AllocatorProbe::mFreeLists))[sizeClass];
    }
    static GFixedSizeAllocator* Pool(unsigned sizeClass)
    {
        return (GetInstance().*(&AllocatorProbe::mPools))[sizeClass];
    }
};

struct PoolProbe : GFixedSizeAllocator {
    static GAllocatorChunk* First(GFixedSizeAllocator& pool) { return pool.*(&PoolProbe::mFirst); }
};
