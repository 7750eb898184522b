#include "GAllocator.h"

#include <pthread.h>

#include <cstdlib>

#include "GAllocatorChunk.h"
#include "GAllocatorChunkMap.h"
#include "GAllocatorThreadCache.h"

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
std::atomic<char*> GAllocator::sReservedBuffer{nullptr};

namespace {

// Admits one run of the new handler per thread; a run entered from within a
// run fails. Threads whose allocations fail at the same time each run it.
thread_local int32_t tNewHandlerEntries = 1;

thread_local std::new_handler tThreadNewHandler = nullptr;

// Kept in this file, beside the fast paths, so that reading them is one
// thread-pointer access.
thread_local GAllocatorThreadCache* tThreadCache = nullptr;
thread_local bool tThreadEnded = false;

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

// Gives a thread's cells back when the thread ends. A thread-specific key
// and not a thread_local object: a module with thread_local destructors
// pending is never unloaded. The key goes with the module, so no thread
// calls into unloaded code.
struct GAllocatorThreadEnd {
    pthread_key_t key;
    bool made;

    GAllocatorThreadEnd() { made = pthread_key_create(&key, &GAllocatorThreadEnd::End) == 0; }
    ~GAllocatorThreadEnd()
    {
        if (made)
            pthread_key_delete(key);
        made = false;
    }

    static void End(void* cache)
    {
        tThreadEnded = true;
        tThreadCache = nullptr;
        GAllocator::GetInstance().EndThreadCache(static_cast<GAllocatorThreadCache*>(cache));
    }
};

GAllocator& GAllocator::GetInstance()
{
    // Made on first use, never destroyed: blocks may be freed until the
    // process ends.
    static GAllocator* const instance = sInstance = new GAllocator;
    return *instance;
}

GAllocator::GAllocator() : mMoreMemoryFreed(false), mFreeCounter(0), mThreadCaches(nullptr)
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
    // A handler installed after ours stays.
    if (std::get_new_handler() == &GAllocator::NewHandler)
        std::set_new_handler(sOldNewHandler);
    ::operator delete[](sReservedBuffer.exchange(nullptr));
    while (GAllocatorThreadCache* cache = mThreadCaches) {
        mThreadCaches = cache->GetNext();
        cache->~GAllocatorThreadCache();
        std::free(cache);
    }
    tThreadCache = nullptr;
    for (unsigned size = 4; size <= cMaxPoolSize; size += 4) {
        mPools[size]->ReleaseAllChunks();
        delete mPools[size];
        mPools[size] = nullptr;
    }
    GAllocatorChunkMap::ReleaseLeaves();
}

void GAllocator::ReleaseInstance()
{
    delete sInstance;
    sInstance = nullptr;
}

void* GAllocator::Alloc(unsigned size)
{
    if (size == 0)
        size = 1;
#if GALLOCATOR_PASSTHROUGH
    return ::operator new[](size);
#else
    if (size <= cMaxPoolSize) {
        const unsigned cellSize = unsigned(GetIndex(size));
        GAllocatorThreadCache* cache = ThreadCache();
        if (cache)
            if (void* cell = cache->Pop(int32_t(cellSize / 4)))
                return cell;
        return AllocCell(cache, cellSize);
    }
    // The heap is asked without the lock: a failing request runs the new
    // handler, whose signal takes the signals' locks, which are held in
    // turn while allocating. The allocator's lock is the innermost of all.
    if (size <= cMaxListSize) {
        const int32_t index = GetIndex(size);
        {
            GMutexLocker locker(mLock);
            if (void* block = mFreeLists[index]) {
                mFreeLists[index] = NextCached(block);
                return block;
            }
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
    if (size <= cMaxPoolSize) {
        const unsigned cellSize = unsigned(GetIndex(size));
        GAllocatorThreadCache* cache = ThreadCache();
        const bool isCell = cache && GAllocatorChunkMap::IsCell(p, cellSize);
        if (isCell && cache->Push(int32_t(cellSize / 4), p))
            return;
        FreeCell(cache, p, cellSize, isCell);
        return;
    }
    if (size > cMaxListSize)
        ::operator delete[](p);
    GMutexLocker locker(mLock);
    if (size <= cMaxListSize) {
        const int32_t index = GetIndex(size);
        SetNextCached(p, mFreeLists[index]);
        mFreeLists[index] = p;
    }
    CountFree(1);
#endif
}

void* GAllocator::AllocCell(GAllocatorThreadCache* cache, unsigned cellSize)
{
    GAllocatorChunk* made = nullptr;
    for (;;) {
        GMutexLocker locker(mLock);
        GFixedSizeAllocator& pool = *mPools[cellSize];
        if (made) {
            pool.AddChunk(made);
            made = nullptr;
        }
        if (pool.HasRoom()) {
            if (!cache)
                return pool.AllocBlock();
            if (cache->IsDrainRequested())
                TakeCache(*cache);
            const int32_t sizeClass = int32_t(cellSize / 4);
            cache->Refill(sizeClass, pool);
            if (void* cell = cache->Pop(sizeClass))
                return cell;
            return pool.AllocBlock();
        }
        // Made without the lock (see Alloc), added under it at the next turn,
        // where it is used at once.
        locker.ReleaseLock();
        made = new GAllocatorChunk(cellSize);
    }
}

void GAllocator::FreeCell(GAllocatorThreadCache* cache, void* p, unsigned cellSize, bool isCell)
{
    GMutexLocker locker(mLock);
    GFixedSizeAllocator& pool = *mPools[cellSize];
    bool kept = false;
    if (cache) {
        if (cache->IsDrainRequested())
            TakeCache(*cache);
        const int32_t sizeClass = int32_t(cellSize / 4);
        const int32_t pending = cache->TakePendingFrees();
        if (isCell) {
            if (cache->IsFull(sizeClass))
                cache->DrainBatch(sizeClass, pool);
            kept = cache->Push(sizeClass, p);
            cache->TakePendingFrees();  // counted below with this free
        }
        mFreeCounter += pending;
    }
    if (!kept)
        pool.FreeBlock(p);  // ignores a pointer that is not one of its cells
    CountFree(1);
}

// Takes every cell of the cache back into the pools. Its uncounted frees are
// dropped: this runs when the lists are released, which the count is for.
void GAllocator::TakeCache(GAllocatorThreadCache& cache)
{
    cache.DrainAll(mPools);
    cache.TakePendingFrees();
}

void GAllocator::CountFree(int32_t n)
{
    mFreeCounter += n;
    if (mFreeCounter > cReleaseEveryFrees) {
        mFreeCounter = 0;
        ReleaseFreeLists(-1);
    }
}

GAllocatorThreadCache* GAllocator::ThreadCache()
{
    if (GAllocatorThreadCache* cache = tThreadCache)
        return cache;
    return MakeThreadCache();
}

GAllocatorThreadCache* GAllocator::MakeThreadCache()
{
    if (tThreadEnded)
        return nullptr;
    static GAllocatorThreadEnd threadEnd;
    if (!threadEnd.made)
        return nullptr;
    // From the C heap: the cache is no request of operator new.
    void* place = std::malloc(sizeof(GAllocatorThreadCache));
    if (!place)
        return nullptr;
    auto* cache = new (place) GAllocatorThreadCache;
    GAllocator& allocator = GetInstance();
    GMutexLocker locker(allocator.mLock);
    cache->SetNext(allocator.mThreadCaches);
    allocator.mThreadCaches = cache;
    tThreadCache = cache;
    pthread_setspecific(threadEnd.key, cache);
    return cache;
}

void GAllocator::EndThreadCache(GAllocatorThreadCache* cache)
{
    GMutexLocker locker(mLock);
    cache->DrainAll(mPools);
    mFreeCounter += cache->TakePendingFrees();
    GAllocatorThreadCache* previous = nullptr;
    for (GAllocatorThreadCache* c = mThreadCaches; c; previous = c, c = c->GetNext())
        if (c == cache) {
            if (previous)
                previous->SetNext(c->GetNext());
            else
                mThreadCaches = c->GetNext();
            break;
        }
    cache->~GAllocatorThreadCache();
    std::free(cache);
}

unsigned GAllocator::ReleaseFreeLists(int32_t n)
{
    GMutexLocker locker(mLock);
    if (GAllocatorThreadCache* own = tThreadCache)
        TakeCache(*own);
    if (n < 1)
        for (GAllocatorThreadCache* other = mThreadCaches; other; other = other->GetNext())
            if (other != tThreadCache)
                other->RequestDrain();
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
    GRecursionLock recursion(tNewHandlerEntries);
    if (recursion.IsClosed())
        throw GMemoryException();

    // Given up once, by whichever thread gets to it first.
    ::operator delete[](sReservedBuffer.exchange(nullptr));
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
    ::operator delete[](sReservedBuffer.exchange(static_cast<char*>(::operator new[](cReserveSize))));
}
