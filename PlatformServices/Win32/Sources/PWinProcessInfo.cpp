#include "PWinProcessInfo.h"

#include <windows.h>
#include <psapi.h>
#include <secext.h>
#include <tlhelp32.h>
#include <wtsapi32.h>

#include <memory>
#include <vector>

#include "GUnicodeEncoding.h"
#include "PWin32SystemException.h"

namespace {

const DWORD cPathBufferLength = 32766;
const ULONG cUserNameLength = 257;

GString UnicodeText(const WCHAR* units, size_t count)
{
    return GString(reinterpret_cast<const unsigned char*>(units), int32_t(2 * count),
                   GUnicodeEncoding::GetInstance(), true);
}

size_t Length(const WCHAR* text)
{
    size_t length = 0;
    while (text[length])
        ++length;
    return length;
}

// Closes a handle on every path out of a scope.
class HandleCloser {
public:
    explicit HandleCloser(HANDLE handle) : mHandle(handle) {}
    ~HandleCloser() { CloseHandle(mHandle); }
    HandleCloser(const HandleCloser&) = delete;
    HandleCloser& operator=(const HandleCloser&) = delete;

private:
    HANDLE mHandle;
};

// The security identifier of the calling user, looked up from the user's
// name as the security-account manager writes it; empty when unknown.
std::vector<BYTE> CallerSid()
{
    WCHAR name[cUserNameLength];
    ULONG nameLength = cUserNameLength;
    if (!GetUserNameExW(NameSamCompatible, name, &nameLength))
        return {};
    DWORD sidSize = 0, domainSize = 0;
    SID_NAME_USE use;
    LookupAccountNameW(nullptr, name, nullptr, &sidSize, nullptr, &domainSize, &use);
    if (sidSize == 0)
        return {};
    std::vector<BYTE> sid(sidSize);
    std::vector<WCHAR> domain(domainSize + 1);
    if (!LookupAccountNameW(nullptr, name, sid.data(), &sidSize, domain.data(), &domainSize, &use))
        return {};
    return sid;
}

// The leaf of a Windows path of the module file.
GString ImageName(const WCHAR* path, size_t length)
{
    GPathName module;
    module.SetNativePathString(UnicodeText(path, length));
    return module.GetLeaf();
}

}  // namespace

int64_t PWinProcessInfo::PhysicalMemory(bool total)
{
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return 0;
    return int64_t(total ? status.ullTotalPhys : status.ullAvailPhys);
}

int64_t PWinProcessInfo::GetTotalMemory()
{
    return PhysicalMemory(true);
}

int64_t PWinProcessInfo::GetAvailableMemory()
{
    return PhysicalMemory(false);
}

int64_t PWinProcessInfo::GetFreeMemory()
{
    return GetAvailableMemory();
}

void PWinProcessInfo::GetProcessIDs(const GString& imageName, GTable<int32_t>& ids,
                                    bool currentUserOnly)
{
    ids.RemoveAll();
    VisitProcesses(currentUserOnly, [&](const GString& name, int32_t id) {
        if (name == imageName)
            ids.Append(id);
    });
}

void PWinProcessInfo::GetProcessNames(GTable<GString>& names, bool currentUserOnly)
{
    names.RemoveAll();
    VisitProcesses(currentUserOnly, [&](const GString& name, int32_t) { names.Append(name); });
}

void PWinProcessInfo::VisitProcesses(bool currentUserOnly, const ProcessVisitor& visit)
{
    if (currentUserOnly)
        VisitUserProcesses(visit);
    else
        VisitOpenableProcesses(visit);
}

void PWinProcessInfo::VisitUserProcesses(const ProcessVisitor& visit)
{
    PWTS_PROCESS_INFOW processes = nullptr;
    DWORD count = 0;
    if (!WTSEnumerateProcessesW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &processes, &count))
        return;
    const std::unique_ptr<WTS_PROCESS_INFOW, void (*)(PVOID)> release(processes, WTSFreeMemory);
    std::vector<BYTE> user = CallerSid();
    if (user.empty())
        return;
    for (DWORD i = 0; i < count; ++i) {
        const WTS_PROCESS_INFOW& process = processes[i];
        if (!process.pUserSid || !EqualSid(process.pUserSid, user.data()))
            continue;
        const WCHAR* name = process.pProcessName ? process.pProcessName : u"";
        visit(UnicodeText(name, Length(name)), int32_t(process.ProcessId));
    }
}

void PWinProcessInfo::VisitOpenableProcesses(const ProcessVisitor& visit)
{
    std::unique_ptr<WCHAR[]> path(new WCHAR[cPathBufferLength]);
    VisitSnapshot([&](int32_t id, int32_t) {
        const HANDLE process =
            OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, DWORD(id));
        if (!process)
            return;
        const DWORD length = GetModuleFileNameExW(process, nullptr, path.get(), cPathBufferLength);
        CloseHandle(process);
        if (length == 0 || length >= cPathBufferLength)
            return;
        visit(ImageName(path.get(), length), id);
    });
}

void PWinProcessInfo::VisitSnapshot(const std::function<void(int32_t, int32_t)>& visit)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        throw PWin32SystemException(int32_t(GetLastError()));
    HandleCloser closer(snapshot);
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry))
        visit(int32_t(entry.th32ProcessID), int32_t(entry.th32ParentProcessID));
}

int32_t PWinProcessInfo::GetCurrentProcessID()
{
    return int32_t(GetCurrentProcessId());
}

bool PWinProcessInfo::IsProcessRunning(int32_t processID)
{
    bool found = false;
    VisitSnapshot([&](int32_t id, int32_t) { found = found || id == processID; });
    return found;
}

GTable<int32_t> PWinProcessInfo::GetChildProcessIDs(int32_t processID)
{
    GTable<int32_t> children;
    VisitSnapshot([&](int32_t id, int32_t parentID) {
        if (parentID == processID)
            children.Append(id);
    });
    return children;
}

GPathName PWinProcessInfo::GetApplicationPath()
{
    std::unique_ptr<WCHAR[]> path(new WCHAR[cPathBufferLength]);
    DWORD length = GetModuleFileNameW(nullptr, path.get(), cPathBufferLength);
    if (length >= cPathBufferLength)
        length = 0;
    GPathName application;
    application.SetNativePathString(UnicodeText(path.get(), length));
    return application;
}
