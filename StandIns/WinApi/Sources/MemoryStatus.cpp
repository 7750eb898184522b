// Memory figures from /proc/meminfo and this process's mapped size.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "StandIn.h"

namespace {

// The user address space of a 64-bit process and of a 32-bit one, from the
// lowest to the highest application address (as GetNativeSystemInfo gives them).
const ULONGLONG kVirtual64 = 0x7FFFFFFEFFFFull - 0x10000 + 1;
// Both sizes count the lowest through the highest application address inclusive, hence the + 1.
const ULONGLONG kVirtual32 = 0x7FFEFFFFull - 0x10000 + 1;
// The largest value a 32-bit field of MEMORYSTATUS can hold. Larger figures are clamped to it.
const ULONGLONG kMost32 = 0xFFFFFFFFull;

// Every figure is in bytes. A field missing from the kernel's text stays 0.
struct MemoryFigures {
    ULONGLONG total = 0;
    ULONGLONG available = 0;
    ULONGLONG swapTotal = 0;
    ULONGLONG swapFree = 0;
    ULONGLONG mapped = 0;  // this process's mapped size
};

// The value in bytes of a "Name:  1234 kB" line; false when absent.
bool KilobyteField(const std::string& text, const char* name, ULONGLONG& bytes)
{
    // Both the key and the text start with a newline, so a name matches only at the start of a
    // line. "\nCached:" never matches inside "SwapCached:". For example, "MemTotal:  16384 kB"
    // gives 16777216 bytes.
    const std::string key = std::string("\n") + name + ":";
    const std::string padded = "\n" + text;
    const size_t at = padded.find(key);
    if (at == std::string::npos)
        return false;
    unsigned long long kilobytes = 0;
    if (std::sscanf(padded.c_str() + at + key.size(), "%llu", &kilobytes) != 1)
        return false;
    bytes = ULONGLONG(kilobytes) * 1024;
    return true;
}

bool ReadText(const char* path, std::string& text)
{
    std::ifstream in(path);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool ReadFigures(MemoryFigures& figures)
{
    std::string meminfo;
    // MemTotal is the one required field. errno can be 0 when the file was read but lacked the
    // field, so EIO stands in then.
    if (!ReadText("/proc/meminfo", meminfo) || !KilobyteField(meminfo, "MemTotal", figures.total))
        return StandIn::FailWithErrno(errno ? errno : EIO), false;
    if (!KilobyteField(meminfo, "MemAvailable", figures.available)) {
        // Kernels before 3.14 do not estimate it: free and reclaimable caches.
        ULONGLONG buffers = 0, cached = 0;
        KilobyteField(meminfo, "MemFree", figures.available);
        KilobyteField(meminfo, "Buffers", buffers);
        KilobyteField(meminfo, "Cached", cached);
        figures.available += buffers + cached;
    }
    KilobyteField(meminfo, "SwapTotal", figures.swapTotal);
    KilobyteField(meminfo, "SwapFree", figures.swapFree);
    std::string status;
    // Without VmSize, mapped stays 0 and the whole address space counts as available.
    if (ReadText("/proc/self/status", status))
        KilobyteField(status, "VmSize", figures.mapped);
    return true;
}

// The load is the percentage of physical memory in use. With a total of 8000 and 2000 available,
// used is 6000 and the load is 75. When available exceeds total, the load is 0.
DWORD LoadOf(const MemoryFigures& figures)
{
    if (figures.total == 0)
        return 0;
    const ULONGLONG used = figures.total > figures.available ? figures.total - figures.available : 0;
    return DWORD(used * 100 / figures.total);
}

// Clamps at 0 rather than wrapping when more is used than the space holds.
ULONGLONG Remaining(ULONGLONG space, ULONGLONG used)
{
    return used < space ? space - used : 0;
}

SIZE_T At32Bits(ULONGLONG value)
{
    return SIZE_T(value < kMost32 ? value : kMost32);
}

}  // namespace

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX buffer)
{
    // The caller must set dwLength to the structure's size first.
    if (!buffer || buffer->dwLength != sizeof(MEMORYSTATUSEX))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    MemoryFigures figures;
    if (!ReadFigures(figures))
        return FALSE;
    buffer->dwMemoryLoad = LoadOf(figures);
    buffer->ullTotalPhys = figures.total;
    buffer->ullAvailPhys = figures.available;
    // The page file figures are physical memory plus swap.
    buffer->ullTotalPageFile = figures.total + figures.swapTotal;
    buffer->ullAvailPageFile = figures.available + figures.swapFree;
    buffer->ullTotalVirtual = kVirtual64;
    buffer->ullAvailVirtual = Remaining(kVirtual64, figures.mapped);
    buffer->ullAvailExtendedVirtual = 0;
    return TRUE;
}

// There is no failure result. When the figures cannot be read, the caller gets a zeroed structure
// with only dwLength set.
void GlobalMemoryStatus(LPMEMORYSTATUS buffer)
{
    if (!buffer)
        return;
    MemoryFigures figures;
    std::memset(buffer, 0, sizeof *buffer);
    buffer->dwLength = sizeof *buffer;
    if (!ReadFigures(figures))
        return;
    buffer->dwMemoryLoad = LoadOf(figures);
    buffer->dwTotalPhys = At32Bits(figures.total);
    buffer->dwAvailPhys = At32Bits(figures.available);
    buffer->dwTotalPageFile = At32Bits(figures.total + figures.swapTotal);
    buffer->dwAvailPageFile = At32Bits(figures.available + figures.swapFree);
    buffer->dwTotalVirtual = SIZE_T(kVirtual32);
    // The available space is the 32-bit user space less this process's whole mapped size, and it
    // is 0 once that size exceeds it.
    buffer->dwAvailVirtual = SIZE_T(Remaining(kVirtual32, figures.mapped));
}
