// Exit codes, termination and priority classes of processes behind handles.
#include <windows.h>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "StandInProcesses.h"

namespace {

const DWORD kQueryRights = PROCESS_QUERY_INFORMATION | PROCESS_QUERY_LIMITED_INFORMATION;

struct PriorityRow {
    DWORD priorityClass;
    int nice;
};

// Ordered from the highest nice value down.
const PriorityRow kPriorities[] = {
    {IDLE_PRIORITY_CLASS, 19},          {BELOW_NORMAL_PRIORITY_CLASS, 10},
    {NORMAL_PRIORITY_CLASS, 0},         {ABOVE_NORMAL_PRIORITY_CLASS, -5},
    {HIGH_PRIORITY_CLASS, -10},         {REALTIME_PRIORITY_CLASS, -20},
};

// The process object of a handle that carries `rights` (any of them); null
// with the last error set. The pseudo handle of this process gives null
// without an error: the caller handles it.
const StandIn::ProcessObject* ProcessWithRights(HANDLE process, DWORD rights, bool& self)
{
    // The pseudo handle of this process is not in the handle table, so it is tested before the
    // lookup, which would otherwise fail with ERROR_INVALID_HANDLE.
    self = process == GetCurrentProcess();
    if (self)
        return nullptr;
    const auto* object = StandIn::LookupHandleAs<StandIn::ProcessObject>(process);
    if (!object)
        return StandIn::Fail(ERROR_INVALID_HANDLE), nullptr;
    // Any one bit of `rights` is enough; GetExitCodeProcess and GetPriorityClass pass both query
    // rights, so either one suffices.
    if (!(object->Access() & rights))
        return StandIn::Fail(ERROR_ACCESS_DENIED), nullptr;
    return object;
}

// The ids of the process's threads; Linux keeps a nice value per thread.
std::vector<pid_t> ThreadsOf(DWORD id)
{
    std::vector<pid_t> threads;
    const std::string folder = "/proc/" + std::to_string(id) + "/task";
    // The deleter closes the folder on every return path.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir)
        return threads;
    // Only entries that start with a digit are taken, which skips "." and "..".
    while (const dirent* entry = readdir(dir.get()))
        if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9')
            threads.push_back(pid_t(std::atoi(entry->d_name)));
    return threads;
}

BOOL SetNice(DWORD id, int nice)
{
    std::vector<pid_t> threads = ThreadsOf(id);
    // When the task folder cannot be read, the process id itself is tried, so a vanished process
    // still ends with a setpriority error.
    if (threads.empty())
        threads.push_back(pid_t(id));
    for (pid_t thread : threads)
        if (setpriority(PRIO_PROCESS, id_t(thread), nice) != 0 && errno != ESRCH) {
            const int error = errno;
            return StandIn::Fail(error == EPERM || error == EACCES ? ERROR_ACCESS_DENIED
                                                                   : StandIn::ErrorFromErrno(error)),
                   FALSE;
        }
    return TRUE;
}

DWORD ClassOfNice(int nice)
{
    // The class whose nice value lies nearest; ties go to the lower priority.
    const PriorityRow* best = &kPriorities[0];
    // Example: nice 3 is 16, 7, 3, 8, 13 and 23 away from the rows, so NORMAL wins. Nice -15 is 5
    // from both HIGH and REALTIME; the strict < keeps HIGH, met first.
    for (const PriorityRow& row : kPriorities)
        if (std::abs(row.nice - nice) < std::abs(best->nice - nice))
            best = &row;
    return best->priorityClass;
}

}  // namespace

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode)
{
    bool self = false;
    const StandIn::ProcessObject* object = ProcessWithRights(process, kQueryRights, self);
    if (!object && !self)
        return FALSE;
    // Checked after the handle, so a bad handle reports its own error first.
    if (!exitCode)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    // The caller is running, so its own exit code is always STILL_ACTIVE.
    if (self) {
        *exitCode = STILL_ACTIVE;
        return TRUE;
    }
    DWORD code = 0;
    if (!object->State().ReadExitCode(code))
        return FALSE;
    *exitCode = code;
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode)
{
    bool self = false;
    const StandIn::ProcessObject* object = ProcessWithRights(process, PROCESS_TERMINATE, self);
    // Ending the calling process would end the tests with it.
    if (self)
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), FALSE;
    if (!object)
        return FALSE;
    return object->State().Terminate(DWORD(exitCode)) ? TRUE : FALSE;
}

BOOL SetPriorityClass(HANDLE process, DWORD priorityClass)
{
    bool self = false;
    const StandIn::ProcessObject* object = ProcessWithRights(process, PROCESS_SET_INFORMATION, self);
    if (!object && !self)
        return FALSE;
    for (const PriorityRow& row : kPriorities)
        if (row.priorityClass == priorityClass) {
            // A reaped child's id may already name another process, so its nice value is left
            // alone.
            if (object && !object->IsUnreaped())
                return StandIn::Fail(ERROR_ACCESS_DENIED), FALSE;
            return SetNice(self ? GetCurrentProcessId() : object->Id(), row.nice);
        }
    // A class not in the table fails even for the calling process.
    return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
}

DWORD GetPriorityClass(HANDLE process)
{
    bool self = false;
    const StandIn::ProcessObject* object = ProcessWithRights(process, kQueryRights, self);
    if (!object && !self)
        return 0;
    const DWORD id = self ? GetCurrentProcessId() : object->Id();
    // getpriority can return -1 as a real nice value, so only errno set by the call marks a
    // failure.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(id));
    if (nice == -1 && errno != 0)
        return StandIn::Fail(errno == ESRCH ? ERROR_ACCESS_DENIED : StandIn::ErrorFromErrno(errno)), 0;
    // Checked after the read: if the child was reaped by then, the value read may belong to
    // another process and is dropped.
    if (object && !object->IsUnreaped())
        return StandIn::Fail(ERROR_ACCESS_DENIED), 0;
    return ClassOfNice(nice);
}
