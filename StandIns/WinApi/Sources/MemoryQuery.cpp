// VirtualQueryEx over the process's memory map (/proc/self/maps).
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "LoadedImages.h"
#include "StandIn.h"

namespace {

// One line of /proc/self/maps: the half-open range [start, end), its permission letters, and a
// path, a bracketed name or nothing.
struct Mapping {
    uintptr_t start = 0;
    uintptr_t end = 0;
    std::string permissions;
    std::string path;
};

// Reads the range, permissions, offset, device and inode, then the rest of the line as the path,
// so a path with spaces stays whole. For example, "7f00-7f10 r-xp 00000000 08:01 12 /lib/x.so"
// gives start 0x7f00, end 0x7f10 and path "/lib/x.so".
bool ParseMapping(const std::string& line, Mapping& mapping)
{
    std::istringstream in(line);
    std::string range, offset, device, inode;
    if (!(in >> range >> mapping.permissions >> offset >> device >> inode))
        return false;
    mapping.path.clear();
    std::getline(in >> std::ws, mapping.path);
    unsigned long long start = 0, end = 0;
    if (std::sscanf(range.c_str(), "%llx-%llx", &start, &end) != 2)
        return false;
    mapping.start = uintptr_t(start);
    mapping.end = uintptr_t(end);
    return true;
}

// The mapping that holds the address; else where the next mapping starts.
bool FindMapping(uintptr_t address, Mapping& found, uintptr_t& gapEnd)
{
    // The kernel lists mappings in ascending address order. The first mapping ending past the
    // address either holds it or starts the gap after it. With no mapping after the address, the
    // gap runs to 1 << 47, the same bound VirtualQueryEx refuses addresses at.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    gapEnd = uintptr_t(1) << 47;
    Mapping mapping;
    while (std::getline(maps, line)) {
        if (!ParseMapping(line, mapping))
            continue;
        if (mapping.end <= address)
            continue;
        if (mapping.start <= address) {
            found = mapping;
            return true;
        }
        gapEnd = mapping.start;
        break;
    }
    return false;
}

// Only the first three letters count; the shared or private letter is ignored. "r-xp" gives
// PAGE_EXECUTE_READ and "---p" gives PAGE_NOACCESS.
DWORD ProtectionOf(const std::string& permissions)
{
    const bool read = permissions.size() > 0 && permissions[0] == 'r';
    const bool write = permissions.size() > 1 && permissions[1] == 'w';
    const bool execute = permissions.size() > 2 && permissions[2] == 'x';
    if (execute)
        return write ? PAGE_EXECUTE_READWRITE : read ? PAGE_EXECUTE_READ : PAGE_EXECUTE;
    if (write)
        return PAGE_READWRITE;
    return read ? PAGE_READONLY : PAGE_NOACCESS;
}

void DescribeMapping(uintptr_t address, const Mapping& mapping, MEMORY_BASIC_INFORMATION& info)
{
    // With 4096-byte pages, address 0x1234 in mapping 0x1000-0x5000 gives base 0x1000 and size
    // 0x4000, measured to the mapping's end.
    const uintptr_t page = address & ~uintptr_t(sysconf(_SC_PAGESIZE) - 1);
    info.BaseAddress = reinterpret_cast<PVOID>(page);
    info.RegionSize = mapping.end - page;
    info.State = MEM_COMMIT;
    info.Protect = ProtectionOf(mapping.permissions);
    StandIn::LoadedImage image;
    // An address inside a loaded program or library reports that image's base as its allocation
    // base.
    if (StandIn::FindImageAt(address, image)) {
        info.AllocationBase = reinterpret_cast<PVOID>(image.base);
        info.AllocationProtect = PAGE_EXECUTE_READWRITE;
        info.Type = MEM_IMAGE;
        return;
    }
    info.AllocationBase = reinterpret_cast<PVOID>(mapping.start);
    info.AllocationProtect = info.Protect;
    // Named regions in brackets ([heap], [stack]) are the process's own memory.
    info.Type = !mapping.path.empty() && mapping.path[0] == '/' ? MEM_MAPPED : MEM_PRIVATE;
}

}  // namespace

SIZE_T VirtualQueryEx(HANDLE process, LPCVOID address, PMEMORY_BASIC_INFORMATION buffer, SIZE_T length)
{
    // Only the calling process's own memory is described.
    if (process != GetCurrentProcess())
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), 0;
    const uintptr_t where = reinterpret_cast<uintptr_t>(address);
    if (!buffer || length < sizeof(MEMORY_BASIC_INFORMATION) || where >= (uintptr_t(1) << 47))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), 0;
    MEMORY_BASIC_INFORMATION info = {};
    Mapping mapping;
    uintptr_t gapEnd = 0;
    if (FindMapping(where, mapping, gapEnd)) {
        DescribeMapping(where, mapping, info);
    } else {
        const uintptr_t page = where & ~uintptr_t(sysconf(_SC_PAGESIZE) - 1);
        info.BaseAddress = reinterpret_cast<PVOID>(page);
        info.RegionSize = gapEnd - page;
        info.State = MEM_FREE;
        info.Protect = PAGE_NOACCESS;
    }
    *buffer = info;
    return sizeof info;
}
