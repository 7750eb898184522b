// A process's memory figures from /proc.
#include <windows.h>
#include <psapi.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "StandInProcesses.h"

namespace {

const DWORD kQueryRights = PROCESS_QUERY_INFORMATION | PROCESS_QUERY_LIMITED_INFORMATION;

// The "Vm..." lines of /proc/<pid>/status in bytes; false when the file
// cannot be read (the process is gone).
struct StatusFigures {
    SIZE_T rss = 0;
    SIZE_T rssPeak = 0;
    SIZE_T data = 0;
    SIZE_T stack = 0;
};

bool ReadStatus(DWORD id, StatusFigures& figures)
{
    std::ifstream in("/proc/" + std::to_string(id) + "/status");
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        unsigned long long kilobytes = 0;
        if (!(words >> name >> kilobytes))
            continue;
        const SIZE_T bytes = SIZE_T(kilobytes * 1024);
        if (name == "VmRSS:")
            figures.rss = bytes;
        else if (name == "VmHWM:")
            figures.rssPeak = bytes;
        else if (name == "VmData:")
            figures.data = bytes;
        else if (name == "VmStk:")
            figures.stack = bytes;
    }
    return true;
}

// Minor and major faults, fields 10 and 12 of /proc/<pid>/stat; the name
// before them is in parentheses and may hold blanks, so counting starts
// behind its closing one.
DWORD ReadPageFaults(DWORD id)
{
    std::ifstream in("/proc/" + std::to_string(id) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    unsigned long long minor = 0, major = 0;
    // Field 3 (the state) is the first behind the name.
    for (int number = 3; number <= 12 && fields >> field; ++number) {
        if (number == 10)
            minor = std::strtoull(field.c_str(), nullptr, 10);
        else if (number == 12)
            major = std::strtoull(field.c_str(), nullptr, 10);
    }
    return DWORD(minor + major);
}

}  // namespace

BOOL GetProcessMemoryInfo(HANDLE process, PPROCESS_MEMORY_COUNTERS counters, DWORD cb)
{
    DWORD id = 0;
    const StandIn::ProcessObject* object = nullptr;
    if (process == GetCurrentProcess()) {
        id = GetCurrentProcessId();
    } else {
        object = StandIn::LookupHandleAs<StandIn::ProcessObject>(process);
        if (!object)
            return StandIn::Fail(ERROR_INVALID_HANDLE), FALSE;
        if (!(object->Access() & kQueryRights) || !(object->Access() & PROCESS_VM_READ))
            return StandIn::Fail(ERROR_ACCESS_DENIED), FALSE;
        id = object->Id();
    }
    if (!counters)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    if (cb < sizeof(PROCESS_MEMORY_COUNTERS))
        return StandIn::Fail(ERROR_INSUFFICIENT_BUFFER), FALSE;

    std::memset(counters, 0, sizeof(PROCESS_MEMORY_COUNTERS));
    counters->cb = sizeof(PROCESS_MEMORY_COUNTERS);
    StatusFigures figures;
    // Once the id may name another process, nothing read under it counts.
    if (!ReadStatus(id, figures) || (object && !object->IsUnreaped()))
        return TRUE;
    counters->PageFaultCount = ReadPageFaults(id);
    counters->WorkingSetSize = figures.rss;
    counters->PeakWorkingSetSize = figures.rssPeak;
    counters->PagefileUsage = figures.data + figures.stack;
    counters->PeakPagefileUsage = counters->PagefileUsage;
    return TRUE;
}
