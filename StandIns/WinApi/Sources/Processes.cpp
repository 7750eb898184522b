// Process snapshots, process handles on pidfds, and the executable of another
// process.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "StandInProcesses.h"

namespace {

const LONG kNormalPriorityBase = 8;
const DWORD kQueryRights = PROCESS_QUERY_INFORMATION | PROCESS_QUERY_LIMITED_INFORMATION;

// Called directly: the C library's declarations of these lack C linkage.
int PidfdOpen(pid_t id)
{
    return int(syscall(SYS_pidfd_open, id, 0));
}

int PidfdSendSignal(int pidfd, int signal)
{
    return int(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

// The kernel's answer about a pidfd's process (Linux 6.13 and later); only
// the credentials are asked for.
struct PidfdInfo {
    uint64_t mask;
    uint64_t cgroupId;
    uint32_t pid, tgid, ppid, ruid, rgid, euid, egid, suid, sgid, fsuid, fsgid;
    int32_t exitCode;
};
static_assert(sizeof(PidfdInfo) == 64, "the first published size of the kernel's record");
const unsigned long kPidfdGetInfo = _IOWR(0xFF, 11, PidfdInfo);
const uint64_t kPidfdInfoCredentials = 1u << 1;

std::atomic<bool> gPidfdInfoMissing{false};

// The effective user of the pidfd's process; false when it has been reaped.
// One call where the kernel answers it, else its status file read while the
// pidfd shows that the id still names that process.
bool OwnerOf(const StandIn::ProcessObject& process, uid_t& owner)
{
    if (!gPidfdInfoMissing.load(std::memory_order_relaxed)) {
        PidfdInfo info;
        std::memset(&info, 0, sizeof info);
        info.mask = kPidfdInfoCredentials;
        if (ioctl(process.Pidfd(), kPidfdGetInfo, &info) == 0) {
            owner = uid_t(info.euid);
            return true;
        }
        if (errno == ESRCH)
            return false;
        gPidfdInfoMissing.store(true, std::memory_order_relaxed);
    }
    return StandIn::ReadProcessOwner(process.Id(), owner) && process.IsUnreaped();
}

// The entries are taken when the snapshot is made, as Windows takes them.
class ProcessSnapshot : public StandIn::HandleObject {
public:
    std::vector<PROCESSENTRY32W> entries;
    size_t next = 0;
};

void FillEntry(const StandIn::ProcessRecord& record, PROCESSENTRY32W& entry)
{
    std::memset(&entry, 0, sizeof entry);
    entry.dwSize = sizeof entry;
    entry.th32ProcessID = record.id;
    entry.cntThreads = record.threads;
    entry.th32ParentProcessID = record.parentId;
    entry.pcPriClassBase = kNormalPriorityBase;
    std::u16string leaf = StandIn::ImageLeaf(record);
    if (leaf.size() >= MAX_PATH)
        leaf.resize(MAX_PATH - 1);
    std::memcpy(entry.szExeFile, leaf.data(), leaf.size() * sizeof(WCHAR));
}

BOOL DeliverEntry(HANDLE snapshot, LPPROCESSENTRY32W entry, bool first)
{
    auto* object = StandIn::LookupHandleAs<ProcessSnapshot>(snapshot);
    if (!object)
        return StandIn::Fail(ERROR_INVALID_HANDLE), FALSE;
    if (!entry || entry->dwSize < sizeof(PROCESSENTRY32W))
        return StandIn::Fail(ERROR_BAD_LENGTH), FALSE;
    if (first)
        object->next = 0;
    if (object->next >= object->entries.size())
        return StandIn::Fail(ERROR_NO_MORE_FILES), FALSE;
    const DWORD size = entry->dwSize;
    *entry = object->entries[object->next++];
    entry->dwSize = size;
    return TRUE;
}

// The process a handle names: the pseudo handle stands for this process.
bool HandleProcess(HANDLE process, DWORD& id, const StandIn::ProcessObject*& object)
{
    object = nullptr;
    if (process == GetCurrentProcess()) {
        id = GetCurrentProcessId();
        return true;
    }
    object = StandIn::LookupHandleAs<StandIn::ProcessObject>(process);
    if (!object)
        return StandIn::Fail(ERROR_INVALID_HANDLE), false;
    id = object->Id();
    return true;
}

// Copies as much as fits, always terminated: a truncated copy returns the
// buffer size with ERROR_INSUFFICIENT_BUFFER.
DWORD DeliverPath(const std::u16string& path, LPWSTR buffer, DWORD size)
{
    if (size == 0)
        return StandIn::Fail(ERROR_INSUFFICIENT_BUFFER), 0;
    if (!buffer)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), 0;
    const size_t copied = path.size() < size ? path.size() : size - 1;
    std::memcpy(buffer, path.data(), copied * sizeof(WCHAR));
    buffer[copied] = 0;
    if (copied < path.size())
        return StandIn::Fail(ERROR_INSUFFICIENT_BUFFER), size;
    return DWORD(copied);
}

}  // namespace

namespace StandIn {

bool ProcessObject::IsUnreaped() const
{
    return PidfdSendSignal(Pidfd(), 0) == 0 || errno == EPERM;
}

}  // namespace StandIn

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD /*processId*/)
{
    if (!(flags & TH32CS_SNAPPROCESS) || (flags & ~(TH32CS_SNAPPROCESS | 0x80000000u)))
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), INVALID_HANDLE_VALUE;
    std::vector<DWORD> ids;
    if (!StandIn::ListProcessIds(ids))
        return StandIn::FailWithErrno(errno), INVALID_HANDLE_VALUE;
    auto* snapshot = new ProcessSnapshot;
    snapshot->entries.reserve(ids.size());
    StandIn::ProcessRecord record;
    for (DWORD id : ids) {
        // A process that ended since the listing is not in the snapshot.
        if (!StandIn::ReadProcessRecord(id, record) || record.IsGone())
            continue;
        snapshot->entries.emplace_back();
        FillEntry(record, snapshot->entries.back());
    }
    return StandIn::RegisterHandle(snapshot);
}

BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry)
{
    return DeliverEntry(snapshot, entry, true);
}

BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry)
{
    return DeliverEntry(snapshot, entry, false);
}

HANDLE OpenProcess(DWORD desiredAccess, BOOL /*inheritHandle*/, DWORD processId)
{
    if (processId == 0 || processId > 0x7FFFFFFFu)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), nullptr;
    // A process started here shares what every handle on it knows.
    if (std::shared_ptr<StandIn::ProcessState> started = StandIn::FindStartedProcess(processId))
        return StandIn::RegisterHandle(new StandIn::ProcessObject(started, desiredAccess));
    const int pidfd = PidfdOpen(pid_t(processId));
    if (pidfd < 0) {
        StandIn::Fail(errno == ESRCH ? ERROR_INVALID_PARAMETER : StandIn::ErrorFromErrno(errno));
        return nullptr;
    }
    auto* object = new StandIn::ProcessObject(processId, pidfd, desiredAccess);
    uid_t owner = 0;
    const bool known = OwnerOf(*object, owner);
    if (!known || owner != geteuid()) {
        delete object;
        return StandIn::Fail(known ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER), nullptr;
    }
    return StandIn::RegisterHandle(object);
}

DWORD GetModuleFileNameExW(HANDLE process, HMODULE module, LPWSTR fileName, DWORD size)
{
    DWORD id = 0;
    const StandIn::ProcessObject* object = nullptr;
    if (!HandleProcess(process, id, object))
        return 0;
    if (object && !(object->Access() & kQueryRights))
        return StandIn::Fail(ERROR_ACCESS_DENIED), 0;
    if (module)
        return StandIn::Fail(ERROR_INVALID_HANDLE), 0;
    std::string path;
    if (!StandIn::ReadImagePath(id, path)) {
        StandIn::Fail(errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_PARTIAL_COPY);
        return 0;
    }
    // The path counts only while the id still names the handle's process.
    if (object && !object->IsUnreaped())
        return StandIn::Fail(ERROR_PARTIAL_COPY), 0;
    return DeliverPath(StandIn::ToWindowsPath(path), fileName, size);
}
