// Global memory blocks: a header in front of the bytes, and one process-wide
// set of live blocks so that every call can refuse a handle it did not give.
#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "StandIn.h"
#include "StandInLifetime.h"

namespace {

struct GlobalBlock {
    SIZE_T size;
    LONG locks;
    alignas(std::max_align_t) unsigned char bytes[1];
};

std::mutex& BlocksLock()
{
    static std::mutex* const lock = StandIn::KeepForProcess(new std::mutex);
    return *lock;
}

// Never destroyed: blocks may be freed from other static destructors.
std::unordered_set<GlobalBlock*>& LiveBlocks()
{
    static auto* const blocks = StandIn::KeepForProcess(new std::unordered_set<GlobalBlock*>);
    return *blocks;
}

// The live block behind a handle, or null with ERROR_INVALID_HANDLE. The
// caller holds BlocksLock.
GlobalBlock* Find(HGLOBAL handle)
{
    auto* block = static_cast<GlobalBlock*>(handle);
    if (!handle || LiveBlocks().count(block) == 0) {
        StandIn::Fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return block;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (bytes > SIZE_T(1) << 40)
        return StandIn::Fail(ERROR_NOT_ENOUGH_MEMORY), nullptr;
    void* memory = std::malloc(offsetof(GlobalBlock, bytes) + (bytes ? bytes : 1));
    if (!memory)
        return StandIn::Fail(ERROR_NOT_ENOUGH_MEMORY), nullptr;
    auto* block = static_cast<GlobalBlock*>(memory);
    block->size = bytes;
    block->locks = 0;
    if (flags & GMEM_ZEROINIT)
        std::memset(block->bytes, 0, bytes);
    std::lock_guard<std::mutex> lock(BlocksLock());
    LiveBlocks().insert(block);
    return block;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    std::lock_guard<std::mutex> lock(BlocksLock());
    GlobalBlock* block = Find(handle);
    if (!block)
        return nullptr;
    ++block->locks;
    return block->bytes;
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    std::lock_guard<std::mutex> lock(BlocksLock());
    GlobalBlock* block = Find(handle);
    if (!block)
        return FALSE;
    if (block->locks == 0)
        return StandIn::Fail(ERROR_NOT_LOCKED), FALSE;
    if (--block->locks == 0) {
        SetLastError(NO_ERROR);
        return FALSE;
    }
    return TRUE;
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    std::lock_guard<std::mutex> lock(BlocksLock());
    GlobalBlock* block = Find(handle);
    return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    std::lock_guard<std::mutex> lock(BlocksLock());
    GlobalBlock* block = Find(handle);
    if (!block)
        return handle;
    LiveBlocks().erase(block);
    std::free(block);
    return nullptr;
}
