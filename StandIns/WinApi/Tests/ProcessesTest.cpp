// Process snapshots, process handles and the executable of another process,
// against real helper processes and what /proc says of them.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "ProcessTestSupport.h"
#include "StandInProcesses.h"
#include "TestChild.h"

using namespace ProcessTests;

namespace {

std::string ReadLink(const std::string& path)
{
    std::error_code error;
    // The error_code overload returns an empty path instead of throwing, so a link that cannot be
    // read gives an empty string.
    return std::filesystem::read_symlink(path, error).string();
}

// An id above the kernel's largest process id: no process has it.
DWORD UnusedProcessId()
{
    std::ifstream in("/proc/sys/kernel/pid_max");
    // This fallback is used if pid_max cannot be read; one more than the largest id is an id no
    // process can have.
    unsigned long largest = 4194304;
    in >> largest;
    return DWORD(largest + 1);
}

std::u16string ModuleFileName(HANDLE process, DWORD& error)
{
    WCHAR path[32766];
    SetLastError(0);
    // The returned length excludes the terminator and is 0 on failure; only then is error taken
    // from GetLastError.
    const DWORD length = GetModuleFileNameExW(process, nullptr, path, 32766);
    error = length ? 0 : GetLastError();
    return std::u16string(path, length);
}

TEST(ProcessSnapshot, ListsLiveProcessesInAscendingIdWithParentsAndFullImageNames)
{
    const std::string program = LongNamedHelper();
    ASSERT_FALSE(program.empty());
    HelperProcess helper(program);
    ASSERT_TRUE(helper.Started());
    const std::vector<PROCESSENTRY32W> entries = Snapshot();
    ASSERT_FALSE(entries.empty());
    // Each id must be strictly greater than the one before it: ascending order with no duplicates.
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_LT(entries[i - 1].th32ProcessID, entries[i].th32ProcessID);
    const PROCESSENTRY32W* self = Find(entries, getpid());
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->th32ParentProcessID, DWORD(getppid()));
    // Only the leaf of /proc/self/exe is compared, because szExeFile holds no folder.
    EXPECT_EQ(Utf8(self->szExeFile), std::filesystem::path(ReadLink("/proc/self/exe")).filename());
    EXPECT_GE(self->cntThreads, 1u);
    EXPECT_EQ(self->dwSize, sizeof(PROCESSENTRY32W));
    // The whole leaf, not the kernel's name cut at 15 bytes.
    const PROCESSENTRY32W* copy = Find(entries, helper.Pid());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Utf8(copy->szExeFile), HelperLeaf());
    // The helper's parent must be this test process.
    EXPECT_EQ(copy->th32ParentProcessID, DWORD(getpid()));
}

TEST(ProcessSnapshot, LeavesOutAProcessThatEndedButIsNotReaped)
{
    HelperProcess ended(WINAPI_PROCESS_SLEEPER), running(WINAPI_PROCESS_SLEEPER);
    ASSERT_TRUE(ended.Started() && running.Started());
    ASSERT_TRUE(ended.EndWithoutReaping());
    StandIn::ProcessRecord record;
    ASSERT_TRUE(StandIn::ReadProcessRecord(DWORD(ended.Pid()), record));
    // The helper is confirmed to be a zombie before the snapshot is taken, so its absence below is
    // due to that state.
    ASSERT_EQ(record.state, 'Z');
    const std::vector<PROCESSENTRY32W> entries = Snapshot();
    EXPECT_EQ(Find(entries, ended.Pid()), nullptr);
    EXPECT_NE(Find(entries, running.Pid()), nullptr);
}

TEST(ProcessSnapshot, EntriesGiveTheChildrenOfAProcess)
{
    HelperProcess::Options options;
    // The helper starts two children of its own; they are found by their parent id, and each must
    // run the same executable as the parent.
    options.arguments = {"children", "2"};
    HelperProcess parent(WINAPI_PROCESS_SLEEPER, options);
    ASSERT_TRUE(parent.Started());
    std::vector<DWORD> children;
    for (const PROCESSENTRY32W& entry : Snapshot())
        if (entry.th32ParentProcessID == DWORD(parent.Pid()))
            children.push_back(entry.th32ProcessID);
    ASSERT_EQ(children.size(), 2u);
    for (DWORD child : children)
        EXPECT_EQ(ReadLink("/proc/" + std::to_string(child) + "/exe"),
                  ReadLink("/proc/" + std::to_string(parent.Pid()) + "/exe"));
}

TEST(ProcessSnapshot, FailsTheWindowsWay)
{
    // Module snapshots are refused with ERROR_CALL_NOT_IMPLEMENTED.
    EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));

    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    PROCESSENTRY32W entry;
    // A dwSize one byte short gives ERROR_BAD_LENGTH; the loop then counts entries with the
    // correct size until ERROR_NO_MORE_FILES.
    entry.dwSize = sizeof entry - 1;
    EXPECT_FALSE(Process32FirstW(snapshot, &entry));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_LENGTH));
    entry.dwSize = sizeof entry;
    size_t count = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        ++count;
    EXPECT_GT(count, 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    // First starts over.
    EXPECT_TRUE(Process32FirstW(snapshot, &entry));
    EXPECT_TRUE(CloseHandle(snapshot));
    // Once the snapshot handle is closed, using it gives ERROR_INVALID_HANDLE.
    EXPECT_FALSE(Process32NextW(snapshot, &entry));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

// With every file descriptor in use, /proc cannot be listed.
TEST(ProcessSnapshot, ASnapshotThatCannotBeTakenFailsWithTheSystemError)
{
    // Runs in a child so the lowered limit never reaches the test process. dup returns the lowest
    // free descriptor, for example 5 when 0 to 4 are open; a limit of 5 then allows only 0 to 4,
    // all in use, so listing /proc cannot open a descriptor.
    const std::string seen = RunInChild([] {
        const int spare = dup(0);
        rlimit limit{rlim_t(spare), rlim_t(spare)};
        close(spare);
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return std::string("no limit");
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        return std::to_string(snapshot == INVALID_HANDLE_VALUE) + " " + std::to_string(GetLastError());
    });
    // "1" stands for INVALID_HANDLE_VALUE, followed by the last error the call set.
    EXPECT_EQ(seen, "1 4");
}

TEST(OpenProcess, OpensProcessesOfThisUserAndRefusesMissingOnes)
{
    HelperProcess helper(WINAPI_PROCESS_SLEEPER);
    ASSERT_TRUE(helper.Started());
    const HANDLE own = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, getpid());
    const HANDLE other = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, helper.Pid());
    EXPECT_NE(own, nullptr);
    EXPECT_NE(other, nullptr);
    EXPECT_TRUE(CloseHandle(own));
    EXPECT_TRUE(CloseHandle(other));
    // Id 0 and an id above pid_max both give ERROR_INVALID_PARAMETER.
    for (DWORD missing : {DWORD(0), UnusedProcessId()}) {
        SetLastError(0);
        EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, missing), nullptr) << missing;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << missing;
    }
}

// Another user's process is refused even to the superuser, as to a Windows
// user without elevation.
TEST(OpenProcess, RefusesAnotherUsersProcess)
{
    // Only the superuser can start a helper under another uid and gid.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to run a helper as another user";
    HelperProcess::Options options;
    options.uid = options.gid = kOtherUser;
    HelperProcess helper(WINAPI_PROCESS_SLEEPER, options);
    ASSERT_TRUE(helper.Started());
    SetLastError(0);
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, helper.Pid()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST(GetModuleFileNameEx, GivesTheWholeExecutablePathAsAWindowsPath)
{
    const std::string program = LongNamedHelper();
    ASSERT_FALSE(program.empty());
    HelperProcess helper(program);
    ASSERT_TRUE(helper.Started());
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, helper.Pid());
    ASSERT_NE(process, nullptr);
    DWORD error = 0;
    // The POSIX folder and leaf appear under drive C: with backslashes.
    const std::u16string expected =
        u"C:\\Prüfstand Ω\\" + StandIn::ToUtf16(HelperLeaf());
    EXPECT_EQ(ModuleFileName(process, error), expected);
    // A buffer too small: truncated, terminated, the buffer size returned.
    WCHAR small[8];
    // With 8 units the call returns 8, sets ERROR_INSUFFICIENT_BUFFER, and keeps 7 units plus a
    // terminator, here C:\Prüf.
    EXPECT_EQ(GetModuleFileNameExW(process, nullptr, small, 8), 8u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(small), expected.substr(0, 7));
    // Only the main module.
    int module = 0;
    // Any module handle other than null, which names the main module, gives ERROR_INVALID_HANDLE.
    EXPECT_EQ(GetModuleFileNameExW(process, &module, small, 8), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    CloseHandle(process);
    EXPECT_EQ(ModuleFileName(GetCurrentProcess(), error),
              StandIn::ToWindowsPath(ReadLink("/proc/self/exe")));
}

TEST(GetModuleFileNameEx, NeedsQueryRights)
{
    HelperProcess helper(WINAPI_PROCESS_SLEEPER);
    ASSERT_TRUE(helper.Started());
    // PROCESS_TERMINATE alone grants no right to read the path, so the result is empty with
    // ERROR_ACCESS_DENIED.
    const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, helper.Pid());
    ASSERT_NE(process, nullptr);
    DWORD error = 0;
    EXPECT_EQ(ModuleFileName(process, error), u"");
    EXPECT_EQ(error, DWORD(ERROR_ACCESS_DENIED));
    CloseHandle(process);
}

// The handle keeps naming the process it was opened on: once that process is
// gone, its id says nothing about the handle any more.
TEST(GetModuleFileNameEx, FailsOnceTheProcessHasEnded)
{
    HelperProcess helper(WINAPI_PROCESS_SLEEPER);
    ASSERT_TRUE(helper.Started());
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, helper.Pid());
    ASSERT_NE(process, nullptr);
    DWORD error = 0;
    // Both the ended but unreaped state and the reaped state give ERROR_PARTIAL_COPY; in between,
    // the handle's object records that it has been reaped.
    ASSERT_TRUE(helper.EndWithoutReaping());
    EXPECT_EQ(ModuleFileName(process, error), u"");
    EXPECT_EQ(error, DWORD(ERROR_PARTIAL_COPY));
    const pid_t id = helper.Pid();
    EXPECT_EQ(helper.Reap(), 0);
    EXPECT_FALSE(StandIn::LookupHandleAs<StandIn::ProcessObject>(process)->IsUnreaped());
    EXPECT_EQ(ModuleFileName(process, error), u"");
    EXPECT_EQ(error, DWORD(ERROR_PARTIAL_COPY));
    CloseHandle(process);
    // Once the process is reaped, its id no longer opens anything.
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, DWORD(id)), nullptr);
}

// Kernel threads have no executable; the snapshot names them by their short
// name. Inside a container there may be none to look at.
TEST(GetModuleFileNameEx, FailsForKernelThreads)
{
    const std::vector<PROCESSENTRY32W> entries = Snapshot();
    StandIn::ProcessRecord record;
    for (const PROCESSENTRY32W& entry : entries) {
        // Only the first visible kernel thread is checked: its snapshot name must be its short
        // name, and reading its path must give ERROR_PARTIAL_COPY.
        if (!StandIn::ReadProcessRecord(entry.th32ProcessID, record) || !record.IsKernelThread())
            continue;
        EXPECT_EQ(Utf8(entry.szExeFile), record.shortName);
        const HANDLE thread = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, entry.th32ProcessID);
        if (!thread)
            GTEST_SKIP() << "kernel threads belong to another user here";
        DWORD error = 0;
        EXPECT_EQ(ModuleFileName(thread, error), u"");
        EXPECT_EQ(error, DWORD(ERROR_PARTIAL_COPY));
        CloseHandle(thread);
        return;
    }
    GTEST_SKIP() << "no kernel thread is visible";
}

}  // namespace
