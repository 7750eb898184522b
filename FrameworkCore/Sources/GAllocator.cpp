#include "GAllocator.h"

#include "GEmptyMessage.h"
#include "GFixedSizeAllocator.h"
#include "GMemoryException.h"
#include "GMutexLocker.h"
#include "GRecursionLock.h"
#include "GSignal.h"

#ifndef GALLOCATOR_PASSTHROUGH
#define GALLOCATOR_PASSTHROUGH 0
#endif

GAllocator* GAllocator::sInstance = nullptr;
std::new_handler GAllocator::sOldNewHandler = nullptr;
char* GAllocator::sReservedBuffer = nullptr;

namespace {

// Admits one run of the new handler; a run entered from within a run fails.
int32_t sNewHandlerEntries = 1;

thread_local std::new_handler tThreadNewHandler = nullptr;

const int32_t cOutOfMemorySignal = 102;

inline void* NextCached(void* block)
{
    return *static_cast<void**>(block);
}

inline void SetNextCached(void* block, void* next)
{
    *static_cast<void**>(block) = next;
}

}  // namespace

GAllocator& GAllocator::GetInstance()
{
    // Made on first use, never destroyed: blocks may be freed until the
    // process ends.
    static GAllocator* const instance = sInstance = new GAllocator;
    return *instance;
}

GAllocator::GAllocator() : mMoreMemoryFreed(false), mFreeCounter(0)
{
    for (GFixedSizeAllocator*& pool : mPools)
        pool = nullptr;
    for (unsigned size = 4; size <= cMaxPoolSize; size += 4)
        mPools[size] = new GFixedSizeAllocator(size);
    for (void*& head : mFreeLists)
        head = nullptr;
    sReservedBuffer = static_cast<char*>(::operator new[](cReserveSize));
    sOldNewHandler = std::set_new_handler(&GAllocator::NewHandler);
}

GAllocator::~GAllocator()
{
    ReleaseFreeLists(-1);
    std::set_new_handler(sOldNewHandler);
    ::operator delete[](sReservedBuffer);
    sReservedBuffer = nullptr;
    for (unsigned size = 4; size <= cMaxPoolSize; size += 4) {
        delete mPools[size];
        mPools[size] = nullptr;
    }
}

void* GAllocator::Alloc(unsigned size)
{
    if (size == 0)
        size = 1;
#if GALLOCATOR_PASSTHROUGH
    return ::operator new[](size);
#else
    GMutexLocker locker(mLock);
    if (size <= cMaxPoolSize)
        return mPools[GetIndex(size)]->AllocBlock();
    if (size <= cMaxListSize) {
        const int32_t index = GetIndex(size);
        if (void* block = mFreeLists[index]) {
            mFreeLists[index] = NextCached(block);
            return block;
        }
        return ::operator new[](unsigned(index));
    }
    return ::operator new[](size);
#endif
}

void GAllocator::Free(void* p, unsigned size)
{
    if (!p)
        return;
    if (size == 0)
        size = 1;
#if GALLOCATOR_PASSTHROUGH
    ::operator delete[](p);
#else
    GMutexLocker locker(mLock);
    if (size <= cMaxPoolSize) {
        mPools[GetIndex(size)]->FreeBlock(p);
    } else if (size <= cMaxListSize) {
        const int32_t index = GetIndex(size);
        SetNextCached(p, mFreeLists[index]);
        mFreeLists[index] = p;
    } else {
        ::operator delete[](p);
    }
    if (++mFreeCounter > cReleaseEveryFrees) {
        mFreeCounter = 0;
        ReleaseFreeLists(-1);
    }
#endif
}

unsigned GAllocator::ReleaseFreeLists(int32_t n)
{
    GMutexLocker locker(mLock);
    unsigned released = 0;
    for (int32_t size = cMaxListSize; size >= 0; --size) {
        while (void* block = mFreeLists[size]) {
            mFreeLists[size] = NextCached(block);
            ::operator delete[](block);
            released += unsigned(size);
            if (n >= 1 && --n == 0)
                return released;
        }
    }
    for (unsigned size = 4; size <= cMaxPoolSize; size += 4)
        released += mPools[size]->ReleaseFreeChunks();
    return released;
}

void GAllocator::DoIdleTime()
{
    GMutexLocker locker(mLock);
    ReleaseFreeLists(1000);
}

void GAllocator::SetMoreMemoryFree(bool freed)
{
    GMutexLocker locker(mLock);
    mMoreMemoryFreed = freed;
}

std::new_handler GAllocator::SetThreadNewHandler(std::new_handler handler)
{
    const std::new_handler previous = tThreadNewHandler;
    tThreadNewHandler = handler;
    return previous;
}

void GAllocator::NewHandler()
{
    if (const std::new_handler own = tThreadNewHandler) {
        own();
        return;
    }
    GRecursionLock recursion(sNewHandlerEntries);
    if (recursion.IsClosed())
        throw GMemoryException();

    if (sReservedBuffer) {
        ::operator delete[](sReservedBuffer);
        sReservedBuffer = nullptr;
    }
    GAllocator& allocator = GetInstance();
    allocator.SetMoreMemoryFree(false);
    GSignal<GEmptyMessage>::GetOrCreateSignal(cOutOfMemorySignal)->Send(GEmptyMessage());
    allocator.ReleaseFreeLists(-1);

    bool previousSucceeded = false;
    if (sOldNewHandler) {
        try {
            sOldNewHandler();
            previousSucceeded = true;
        } catch (const std::bad_alloc&) {
        }
    }
    if (!allocator.GetMoreMemoryFree() && !previousSucceeded)
        throw GMemoryException();

    // Something was freed: take the reserve again and let the failed
    // allocation retry. Should this fail too, the handler is entered again
    // and fails at once.
    sReservedBuffer = static_cast<char*>(::operator new[](cReserveSize));
}
