// Page-file backed file mappings and their views: a mapping's bytes are the
// data pages of its kernel object's file, and a view maps them whole.
#include <windows.h>

#include <iterator>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

#include "KernelObjects.h"
#include "StandIn.h"
#include "StandInLifetime.h"

namespace {

using StandIn::Kernel::Object;

// Each opened mapping handle owns one reference to its kernel object and releases it in the
// destructor. Copying is deleted so that the reference is released once. The writable flag decides
// whether write views may be made through this handle.
class MappingHandle : public StandIn::HandleObject {
public:
    MappingHandle(Object* object, bool writable) : mObject(object), mWritable(writable) {}
    ~MappingHandle() override { StandIn::Kernel::Release(mObject); }
    MappingHandle(const MappingHandle&) = delete;
    MappingHandle& operator=(const MappingHandle&) = delete;

    Object* GetObject() const { return mObject; }
    bool IsWritable() const { return mWritable; }

private:
    Object* mObject;
    bool mWritable;
};

// Holds what UnmapViewOfFile needs for munmap and Release, and what VirtualQuery reports for an
// address inside the view.
struct View {
    size_t length = 0;
    DWORD protect = 0;
    Object* object = nullptr;  // a view keeps its mapping alive, as on Windows
};

std::mutex& ViewsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Every mapped view of this process by its base address.
std::map<uintptr_t, View>& Views()
{
    static auto* const views = StandIn::KeepForProcess(new std::map<uintptr_t, View>());
    return *views;
}

size_t PageSize()
{
    static const size_t size = size_t(sysconf(_SC_PAGESIZE));
    return size;
}

HANDLE HandleFor(Object* object, bool writable)
{
    // A null object from Create or Open becomes a null handle and registers nothing.
    return object ? StandIn::RegisterHandle(new MappingHandle(object, writable)) : nullptr;
}

}  // namespace

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name)
{
    // Only mappings backed by the page file are made; a real file handle is refused.
    if (file != INVALID_HANDLE_VALUE)
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), nullptr;
    // Only the low byte holds the page protection. Higher flag bits are ignored.
    const DWORD pageProtection = protect & 0xFF;
    if (pageProtection != PAGE_READWRITE && pageProtection != PAGE_READONLY)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), nullptr;
    // Example: a high part of 1 and a low part of 0x1000 give 0x100001000 bytes.
    const uint64_t size = (uint64_t(maximumSizeHigh) << 32) | maximumSizeLow;
    bool created = false;
    Object* object = StandIn::Kernel::Create(name, StandIn::Kernel::Kind::Mapping, size, false, created);
    // Callers of CreateFileMapping may read the last error even on success. Saving it here keeps
    // the error Create left from being overwritten by RegisterHandle.
    const DWORD error = GetLastError();
    const HANDLE handle = HandleFor(object, pageProtection == PAGE_READWRITE);
    SetLastError(error);
    return handle;
}

HANDLE OpenFileMappingA(DWORD access, BOOL, LPCSTR name)
{
    // The handle's right to make write views comes only from FILE_MAP_WRITE in the requested
    // access.
    return HandleFor(StandIn::Kernel::Open(name, StandIn::Kernel::Kind::Mapping), (access & FILE_MAP_WRITE) != 0);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes)
{
    StandIn::HandleObject* found = StandIn::LookupHandle(mapping);
    if (!found)
        return nullptr;
    auto* handle = dynamic_cast<MappingHandle*>(found);
    if (!handle)
        return StandIn::Fail(ERROR_INVALID_HANDLE), nullptr;
    // Views at an offset and copy-on-write views are not needed here.
    if (offsetHigh != 0 || offsetLow != 0 || (access & (FILE_MAP_READ | FILE_MAP_WRITE)) == 0)
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), nullptr;
    const bool write = (access & FILE_MAP_WRITE) != 0;
    Object* object = handle->GetObject();
    // A write view through a read-only handle, or a view longer than the mapping, is refused.
    if ((write && !handle->IsWritable()) || bytes > object->size)
        return StandIn::Fail(ERROR_ACCESS_DENIED), nullptr;
    const size_t page = PageSize();
    // The length is rounded up to whole pages, and 0 means the whole mapping. Example: with
    // 4096-byte pages, 5000 bytes give 8192, and 0 on a 10000-byte mapping gives 12288.
    const size_t length = ((bytes ? bytes : size_t(object->size)) + page - 1) / page * page;
    const int protection = write ? PROT_READ | PROT_WRITE : PROT_READ;
    // MAP_SHARED makes writes through any view reach the object's file, so every view of the
    // mapping sees them. The view starts at the data offset, not at the start of the file.
    void* base = mmap(nullptr, length, protection, MAP_SHARED, object->fd, Object::DataOffset());
    if (base == MAP_FAILED)
        return StandIn::Fail(ERROR_NOT_ENOUGH_MEMORY), nullptr;
    // The reference is taken only after mmap succeeded, so a failed map holds none.
    // UnmapViewOfFile releases it.
    StandIn::Kernel::AddReference(object);
    std::lock_guard<std::mutex> lock(ViewsMutex());
    Views()[uintptr_t(base)] = View{length, DWORD(write ? PAGE_READWRITE : PAGE_READONLY), object};
    return base;
}

BOOL UnmapViewOfFile(LPCVOID base)
{
    View view;
    {
        std::lock_guard<std::mutex> lock(ViewsMutex());
        const auto found = Views().find(uintptr_t(base));
        // Only the exact base address MapViewOfFile returned is found; a pointer into the middle
        // of a view fails.
        if (found == Views().end())
            return StandIn::Fail(ERROR_INVALID_ADDRESS), FALSE;
        // The entry is copied and erased under the lock, while munmap and Release run outside it.
        view = found->second;
        Views().erase(found);
    }
    munmap(const_cast<void*>(base), view.length);
    StandIn::Kernel::Release(view.object);
    return TRUE;
}

SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length)
{
    if (!info || length < sizeof *info)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), 0;
    const uintptr_t at = uintptr_t(address);
    std::lock_guard<std::mutex> lock(ViewsMutex());
    // upper_bound finds the first view starting above the address, so only the view before it can
    // contain the address. Example: a view at 0x10000 of 0x2000 bytes contains 0x11000, since
    // 0x11000 < 0x12000.
    auto found = Views().upper_bound(at);
    if (found == Views().begin() || at >= std::prev(found)->first + std::prev(found)->second.length)
        return VirtualQueryEx(GetCurrentProcess(), address, info, length);
    found = std::prev(found);
    const uintptr_t base = found->first;
    const View& view = found->second;
    const uintptr_t page = at / PageSize() * PageSize();
    info->BaseAddress = reinterpret_cast<PVOID>(page);
    info->AllocationBase = reinterpret_cast<PVOID>(base);
    info->AllocationProtect = view.protect;
    // The region runs from the address's page to the end of the view. Example: base 0x10000,
    // length 0x3000 and address 0x11234 give page 0x11000 and a size of 0x2000.
    info->RegionSize = base + view.length - page;
    info->State = MEM_COMMIT;
    info->Protect = view.protect;
    info->Type = MEM_MAPPED;
    return sizeof *info;
}
