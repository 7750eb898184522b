// Processor, machine and user information from the POSIX system, the names
// overridable by STANDIN_HOST and STANDIN_LOGON.
#include <windows.h>
#include <shlobj.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/utsname.h>
#include <unistd.h>

#include "StandIn.h"

namespace {

WORD ArchitectureOf(const std::string& machine)
{
    if (machine == "x86_64")
        return PROCESSOR_ARCHITECTURE_AMD64;
    if (machine == "aarch64")
        return PROCESSOR_ARCHITECTURE_ARM64;
    if (machine.size() == 4 && machine[0] == 'i' && machine.compare(2, 2, "86") == 0)
        return PROCESSOR_ARCHITECTURE_INTEL;
    if (machine.compare(0, 3, "arm") == 0)
        return PROCESSOR_ARCHITECTURE_ARM;
    return PROCESSOR_ARCHITECTURE_UNKNOWN;
}

DWORD ProcessorTypeOf(WORD architecture)
{
    switch (architecture) {
    case PROCESSOR_ARCHITECTURE_AMD64:
        return PROCESSOR_AMD_X8664;
    case PROCESSOR_ARCHITECTURE_INTEL:
        return PROCESSOR_INTEL_PENTIUM;
    default:
        return 0;
    }
}

// A number field ("cpu family", "model", "stepping") of the first processor
// in /proc/cpuinfo; 0 when absent.
unsigned CpuInfoField(const std::string& name)
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back())))
            key.pop_back();
        if (key == name)
            return unsigned(std::strtoul(line.c_str() + colon + 1, nullptr, 10));
    }
    return 0;
}

DWORD_PTR ActiveProcessorMask(DWORD processors)
{
    const unsigned bits = sizeof(DWORD_PTR) * 8;
    return processors >= bits ? ~DWORD_PTR(0) : (DWORD_PTR(1) << processors) - 1;
}

// The DNS host name is the machine's first label, as on Windows.
std::string HostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        name[0] = '\0';
    std::string host = StandIn::Setting("STANDIN_HOST", name);
    return host.substr(0, host.find('.'));
}

bool NameFor(COMPUTER_NAME_FORMAT format, std::string& name)
{
    switch (format) {
    case ComputerNameDnsHostname:
    case ComputerNamePhysicalDnsHostname:
    case ComputerNameDnsFullyQualified:  // no domain: the host name alone
    case ComputerNamePhysicalDnsFullyQualified:
        name = HostName();
        return true;
    case ComputerNameNetBIOS:
    case ComputerNamePhysicalNetBIOS:
        name = HostName().substr(0, MAX_COMPUTERNAME_LENGTH);
        for (char& c : name)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return true;
    case ComputerNameDnsDomain:
    case ComputerNamePhysicalDnsDomain:
        name.clear();
        return true;
    default:
        return false;
    }
}

void CopyTerminated(const std::u16string& text, LPWSTR buffer)
{
    std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
    buffer[text.size()] = 0;
}

}  // namespace

void GetNativeSystemInfo(LPSYSTEM_INFO info)
{
    if (!info)
        return;
    std::memset(info, 0, sizeof *info);
    utsname system;
    const std::string machine = uname(&system) == 0 ? system.machine : "";
    info->wProcessorArchitecture = ArchitectureOf(machine);
    const long pageSize = sysconf(_SC_PAGESIZE);
    info->dwPageSize = pageSize > 0 ? DWORD(pageSize) : 4096;
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(uintptr_t(0x10000));
    info->lpMaximumApplicationAddress =
        reinterpret_cast<LPVOID>(uintptr_t(sizeof(void*) == 8 ? 0x7FFFFFFEFFFFull : 0x7FFEFFFFu));
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    info->dwNumberOfProcessors = processors > 0 ? DWORD(processors) : 1;
    info->dwActiveProcessorMask = ActiveProcessorMask(info->dwNumberOfProcessors);
    info->dwProcessorType = ProcessorTypeOf(info->wProcessorArchitecture);
    info->dwAllocationGranularity = 0x10000;
    info->wProcessorLevel = WORD(CpuInfoField("cpu family"));
    info->wProcessorRevision = WORD((CpuInfoField("model") << 8) | (CpuInfoField("stepping") & 0xFF));
}

// Every process here runs natively, so the process's view is the native one.
void GetSystemInfo(LPSYSTEM_INFO info)
{
    GetNativeSystemInfo(info);
}

BOOL IsWow64Process(HANDLE process, PBOOL wow64Process)
{
    if (!wow64Process)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    if (process != GetCurrentProcess() && !StandIn::LookupHandle(process))
        return FALSE;
    *wow64Process = FALSE;
    return TRUE;
}

BOOL GetComputerNameExW(COMPUTER_NAME_FORMAT format, LPWSTR buffer, LPDWORD size)
{
    std::string name;
    if (!size || !NameFor(format, name))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    const std::u16string text = StandIn::ToUtf16(name);
    if (!buffer || *size < text.size() + 1) {
        *size = DWORD(text.size() + 1);
        return StandIn::Fail(ERROR_MORE_DATA), FALSE;
    }
    CopyTerminated(text, buffer);
    *size = DWORD(text.size());
    return TRUE;
}

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size)
{
    if (!size)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    const std::u16string text =
        StandIn::ToUtf16(StandIn::LogonName());
    // Unlike GetComputerNameExW, the count includes the terminator.
    const DWORD needed = DWORD(text.size() + 1);
    if (!buffer || *size < needed) {
        *size = needed;
        return StandIn::Fail(ERROR_INSUFFICIENT_BUFFER), FALSE;
    }
    CopyTerminated(text, buffer);
    *size = needed;
    return TRUE;
}

BOOL IsUserAnAdmin()
{
    return geteuid() == 0 ? TRUE : FALSE;
}
