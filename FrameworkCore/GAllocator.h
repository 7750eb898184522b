#pragma once
#include <atomic>
#include <cstdint>
#include <new>

#include "GMutexBase.h"
#include "PWin32MutexImp.h"

class GAllocatorThreadCache;
class GFixedSizeAllocator;

// The process-wide sized allocator behind buffers, strings, tables,
// dictionaries and GFastAllocatable objects. The caller gives the size back on
// Free, so blocks carry no header. Up to 128 bytes: cells of fixed-size pools;
// 129 to 1,024 bytes: per-size free lists that keep freed blocks for reuse;
// above: the heap. Blocks of up to 128 bytes are only 4-byte aligned unless
// their size is a multiple of 8.
//
// Each thread keeps a few freed cells of each size for itself
// (GAllocatorThreadCache), so most small blocks take no lock. A free is kept
// only when the chunk map confirms the pointer is a cell of that size; all
// else takes the locked path. ReleaseFreeLists takes the calling thread's
// cells back at once and, releasing everything, asks the other threads for
// theirs; a thread gives its cells back when it ends.
//
// It also installs the process's new handler: on exhaustion it gives up a
// 10 MiB reserve, sends signal 102 so that others may free memory, returns its
// cached memory and throws GMemoryException when nothing helped. The heap is
// never asked for memory while the allocator's lock is held: the handler's
// signal takes the signals' locks, and code holding those allocates, so the
// allocator's lock must be the innermost of all.
//
// Built with GALLOCATOR_PASSTHROUGH=1, every block goes straight to the heap
// so that sanitizers and valgrind see each one; the new handler stays.
class GAllocator {
public:
    enum : unsigned { cMaxPoolSize = 128, cMaxListSize = 1024 };
    enum : uint32_t { cReserveSize = 10485760 };
    enum : int32_t { cReleaseEveryFrees = 10000000 };

    static GAllocator& GetInstance();

    // size 0 is served as size 1.
    void* Alloc(unsigned size);
    // size must be the size given to Alloc (any size of the same class works
    // up to 1,024 bytes). A null p does nothing.
    void Free(void* p, unsigned size);

    // Returns cached memory to the heap: cached blocks, largest sizes first,
    // at most n of them when n >= 1 (then the pools stay untouched), else all
    // of them followed by every wholly free pool chunk. Gives the bytes.
    unsigned ReleaseFreeLists(int32_t n);
    void DoIdleTime();

    bool GetMoreMemoryFree() const { return mMoreMemoryFreed; }
    void SetMoreMemoryFree(bool freed);

    // Puts a handler of the calling thread's own in front of the allocator's
    // new handler: on that thread alone, exhaustion then calls only it. Null
    // removes it. Gives the previous one. (The process-wide handler is never
    // swapped for one thread's purposes: other threads would see it.)
    static std::new_handler SetThreadNewHandler(std::new_handler handler);

    // Destroys the instance: its cached blocks, its pools with every chunk,
    // its reserve and the threads' caches go back to the heap, and the new
    // handler it replaced comes back (unless another replaced it since). For
    // the end of a module only (GProcessLifetime::ReleaseAll): nothing may
    // allocate afterwards. A program never calls it.
    static void ReleaseInstance();

protected:
    GAllocator();
    virtual ~GAllocator();
    GAllocator(const GAllocator&) = delete;
    GAllocator& operator=(const GAllocator&) = delete;

    static int32_t GetIndex(unsigned size) { return int32_t((size + 3) & ~3u); }
    static void NewHandler();

    // The locked paths of the cells of up to 128 bytes.
    void* AllocCell(GAllocatorThreadCache* cache, unsigned cellSize);
    // isCell: the chunk map's answer for p, as the caller found it.
    void FreeCell(GAllocatorThreadCache* cache, void* p, unsigned cellSize, bool isCell);
    void TakeCache(GAllocatorThreadCache& cache);
    void CountFree(int32_t n);

    // The calling thread's cache: made on first use, null while the thread
    // ends or when none can be made.
    static GAllocatorThreadCache* ThreadCache();
    static GAllocatorThreadCache* MakeThreadCache();
    void EndThreadCache(GAllocatorThreadCache* cache);
    friend struct GAllocatorThreadEnd;

    GMutexBase<PWin32MutexImp> mLock;
    GFixedSizeAllocator* mPools[cMaxPoolSize + 1];
    void* mFreeLists[cMaxListSize + 1];  // a cached block starts with the link to the next
    std::atomic<bool> mMoreMemoryFreed;  // read without the lock
    int32_t mFreeCounter;
    GAllocatorThreadCache* mThreadCaches;  // every thread's, under mLock

    static GAllocator* sInstance;
    static std::new_handler sOldNewHandler;
    // Touched by every thread whose allocation fails.
    static std::atomic<char*> sReservedBuffer;
};
