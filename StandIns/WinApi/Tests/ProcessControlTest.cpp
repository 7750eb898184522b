// Exit codes, termination, priority classes, waits and reaping of processes
// that CreateProcessW started, and of others.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ProcessCreationTestSupport.h"
#include "StandInProcesses.h"
#include "TestChild.h"

using namespace ProcessCreationTests;

namespace {

// Takes CAP_SYS_NICE away from this process (it has it as the superuser).
bool DropNiceCapability()
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[0].effective &= ~(1u << CAP_SYS_NICE);
    data[0].permitted &= ~(1u << CAP_SYS_NICE);
    return syscall(SYS_capset, &header, data) == 0;
}

// The nice value of a process from field 19 of /proc/<pid>/stat.
int NiceOf(DWORD pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 19; ++i)
        fields >> field;
    return std::stoi(field);
}

char StateOf(DWORD pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close == std::string::npos ? 0 : text[close + 2];
}

DWORD ExitCode(HANDLE process, DWORD& error)
{
    DWORD code = 0xDEAD;
    SetLastError(0);
    error = GetExitCodeProcess(process, &code) ? 0 : GetLastError();
    return code;
}

class ProcessControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InstallProbe());
        mReport = ReportPath();
    }

    std::string mReport;
};

TEST_F(ProcessControlTest, ExitCodeIsStillActiveWhileRunningThenTheProgramsCode)
{
    SetMode("exit=3");
    Start start(kProbe.c_str(), u"p");
    ASSERT_TRUE(start.started);
    EXPECT_EQ(WaitForSingleObject(start.info.hThread, INFINITE), DWORD(WAIT_OBJECT_0));
    DWORD error = 0;
    EXPECT_EQ(ExitCode(start.info.hProcess, error), 3u);
    EXPECT_EQ(error, 0u);
    // Another handle on the same process, opened by id, knows it too.
    const HANDLE byId = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, start.info.dwProcessId);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(ExitCode(byId, error), 3u);
    CloseHandle(byId);

    SetMode("wait");
    Start running(kProbe.c_str(), u"p");
    ASSERT_TRUE(running.started);
    EXPECT_EQ(ExitCode(running.info.hProcess, error), DWORD(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(running.info.hProcess, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(ExitCode(GetCurrentProcess(), error), DWORD(STILL_ACTIVE));
    EXPECT_TRUE(TerminateProcess(running.info.hProcess, 0));
}

TEST_F(ProcessControlTest, AProcessEndedByASignalGivesTheShellsCode)
{
    SetMode("wait");
    Start start(kProbe.c_str(), u"p");
    ASSERT_TRUE(start.started);
    ASSERT_TRUE(WaitForProcessProbeReport(mReport).found);
    ASSERT_EQ(kill(pid_t(start.info.dwProcessId), SIGTERM), 0);
    ASSERT_EQ(WaitForSingleObject(start.info.hProcess, INFINITE), DWORD(WAIT_OBJECT_0));
    DWORD error = 0;
    EXPECT_EQ(ExitCode(start.info.hProcess, error), 128u + SIGTERM);
}

TEST_F(ProcessControlTest, TerminateEndsTheProcessWithTheGivenCodeOnce)
{
    SetMode("wait");
    Start start(kProbe.c_str(), u"p");
    ASSERT_TRUE(start.started);
    ASSERT_TRUE(WaitForProcessProbeReport(mReport).found);
    const HANDLE byId = OpenProcess(PROCESS_TERMINATE, FALSE, start.info.dwProcessId);
    ASSERT_NE(byId, nullptr);
    EXPECT_TRUE(TerminateProcess(byId, 42));
    CloseHandle(byId);
    // Ended when the call returns, and the code is what every handle sees.
    EXPECT_EQ(WaitForSingleObject(start.info.hProcess, 0), DWORD(WAIT_OBJECT_0));
    DWORD error = 0;
    EXPECT_EQ(ExitCode(start.info.hProcess, error), 42u);
    SetLastError(0);
    EXPECT_FALSE(TerminateProcess(start.info.hProcess, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ExitCode(start.info.hProcess, error), 42u);
    SetLastError(0);
    EXPECT_FALSE(TerminateProcess(GetCurrentProcess(), 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
}

// Linux tells the exit code of a process only to its parent: another
// process's child has none once it ended, unless this handle ended it.
TEST_F(ProcessControlTest, AProcessStartedElsewhereHasNoCodeUnlessEndedHere)
{
    SetMode("children=1");
    Start start(kProbe.c_str(), u"p");
    ASSERT_TRUE(start.started);
    const ProcessProbeReport report = WaitForProcessProbeReport(mReport);
    ASSERT_EQ(report.children.size(), 1u);
    const DWORD grandchild = DWORD(report.children[0]);
    const HANDLE ending = OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, grandchild);
    const HANDLE watching = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, grandchild);
    ASSERT_NE(ending, nullptr);
    ASSERT_NE(watching, nullptr);
    DWORD error = 0;
    EXPECT_EQ(ExitCode(watching, error), DWORD(STILL_ACTIVE));
    EXPECT_TRUE(TerminateProcess(ending, 9));
    EXPECT_EQ(WaitForSingleObject(watching, INFINITE), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(ExitCode(ending, error), 9u);
    ExitCode(watching, error);
    EXPECT_EQ(error, DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    CloseHandle(ending);
    CloseHandle(watching);
    EXPECT_TRUE(TerminateProcess(start.info.hProcess, 0));
}

TEST_F(ProcessControlTest, EachCallNeedsItsRights)
{
    SetMode("wait");
    Start start(kProbe.c_str(), u"p");
    ASSERT_TRUE(start.started);
    const HANDLE queryOnly = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, start.info.dwProcessId);
    const HANDLE syncOnly = OpenProcess(SYNCHRONIZE, FALSE, start.info.dwProcessId);
    ASSERT_NE(queryOnly, nullptr);
    ASSERT_NE(syncOnly, nullptr);
    SetLastError(0);
    EXPECT_FALSE(TerminateProcess(queryOnly, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_FALSE(SetPriorityClass(queryOnly, IDLE_PRIORITY_CLASS));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(queryOnly, 0), DWORD(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    DWORD error = 0;
    ExitCode(syncOnly, error);
    EXPECT_EQ(error, DWORD(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_EQ(GetPriorityClass(syncOnly), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(WaitForSingleObject(syncOnly, 0), DWORD(WAIT_TIMEOUT));
    // The refused change left the nice value the child inherited.
    EXPECT_EQ(NiceOf(start.info.dwProcessId), getpriority(PRIO_PROCESS, 0));
    CloseHandle(queryOnly);
    CloseHandle(syncOnly);
    EXPECT_TRUE(TerminateProcess(start.info.hProcess, 0));
}

TEST_F(ProcessControlTest, PriorityClassesAreNiceValuesOfTheProcess)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "raising a priority needs the superuser";
    SetMode("wait");
    Start start(kProbe.c_str(), u"p");
    ASSERT_TRUE(start.started);
    ASSERT_TRUE(WaitForProcessProbeReport(mReport).found);
    const struct {
        DWORD priorityClass;
        int nice;
    } cases[] = {
        {IDLE_PRIORITY_CLASS, 19},         {BELOW_NORMAL_PRIORITY_CLASS, 10}, {NORMAL_PRIORITY_CLASS, 0},
        {ABOVE_NORMAL_PRIORITY_CLASS, -5}, {HIGH_PRIORITY_CLASS, -10},        {REALTIME_PRIORITY_CLASS, -20},
        {NORMAL_PRIORITY_CLASS, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.priorityClass);
        EXPECT_TRUE(SetPriorityClass(start.info.hProcess, c.priorityClass));
        EXPECT_EQ(NiceOf(start.info.dwProcessId), c.nice);
        EXPECT_EQ(GetPriorityClass(start.info.hProcess), c.priorityClass);
    }
    SetLastError(0);
    EXPECT_FALSE(SetPriorityClass(start.info.hProcess, 0x12345));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(TerminateProcess(start.info.hProcess, 0));
}

TEST_F(ProcessControlTest, ANiceValueTheSystemRefusesFailsWithAccessDenied)
{
    SetMode("wait");
    Start start(kProbe.c_str(), u"p");
    ASSERT_TRUE(start.started);
    ASSERT_TRUE(WaitForProcessProbeReport(mReport).found);
    ASSERT_TRUE(SetPriorityClass(start.info.hProcess, IDLE_PRIORITY_CLASS));
    // Without CAP_SYS_NICE no process may have its nice value lowered again.
    const DWORD id = start.info.dwProcessId;
    const std::string verdict = RunInChild([id] {
        if (!DropNiceCapability())
            return std::string("capability kept");
        const HANDLE process = OpenProcess(PROCESS_SET_INFORMATION, FALSE, id);
        if (!process)
            return std::string("not opened");
        SetLastError(0);
        const BOOL changed = SetPriorityClass(process, HIGH_PRIORITY_CLASS);
        const DWORD error = GetLastError();
        CloseHandle(process);
        return std::string(changed ? "changed" : "refused ") + std::to_string(error);
    });
    EXPECT_EQ(verdict, "refused 5");
    EXPECT_EQ(NiceOf(id), 19);
    EXPECT_TRUE(TerminateProcess(start.info.hProcess, 0));
}

// A started process stays unreaped while a handle holds it, so its id is not
// reused; the last handle gone, nothing of it is left.
TEST_F(ProcessControlTest, StartedProcessesAreReapedOnceNobodyHoldsThem)
{
    SetMode("exit=0");
    Start ended(kProbe.c_str(), u"p");
    ASSERT_TRUE(ended.started);
    const DWORD endedId = ended.info.dwProcessId;
    ASSERT_EQ(WaitForSingleObject(ended.info.hProcess, INFINITE), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(StateOf(endedId), 'Z');
    ended.Close();
    EXPECT_EQ(StateOf(endedId), 0);

    SetMode("wait");
    Start running(kProbe.c_str(), u"p");
    ASSERT_TRUE(running.started);
    ASSERT_TRUE(WaitForProcessProbeReport(mReport).found);
    const DWORD runningId = running.info.dwProcessId;
    running.Close();
    kill(pid_t(runningId), SIGKILL);
    EXPECT_TRUE(ZombieChildrenLeft().empty());
}

TEST_F(ProcessControlTest, HandlesThatCannotBeWaitedOnFail)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(snapshot, 0), DWORD(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    CloseHandle(snapshot);
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(snapshot, 0), DWORD(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

}  // namespace
