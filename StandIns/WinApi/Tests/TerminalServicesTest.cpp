// Terminal services: sessions from the STANDIN_SESSION each process started
// with, the processes with their owners, and the switch that stops the
// service.
#include <windows.h>
#include <wtsapi32.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "ProcessTestSupport.h"
#include "StandInProcesses.h"
#include "TestChild.h"

using namespace ProcessTests;

namespace {

std::vector<DWORD> SessionIds(DWORD& error)
{
    std::vector<DWORD> ids;
    PWTS_SESSION_INFOA sessions = nullptr;
    DWORD count = 0;
    SetLastError(0);
    if (!WTSEnumerateSessionsA(WTS_CURRENT_SERVER_HANDLE, 0, 1, &sessions, &count)) {
        error = GetLastError();
        return ids;
    }
    error = 0;
    for (DWORD i = 0; i < count; ++i)
        ids.push_back(sessions[i].SessionId);
    WTSFreeMemory(sessions);
    return ids;
}

std::string Joined(const std::vector<DWORD>& ids)
{
    std::string text;
    for (DWORD id : ids)
        text += (text.empty() ? "" : " ") + std::to_string(id);
    return text;
}

struct ProcessSeen {
    bool found = false;
    DWORD session = 0;
    std::string name;
    std::vector<BYTE> sid;
};

ProcessSeen FindProcess(pid_t id)
{
    ProcessSeen seen;
    PWTS_PROCESS_INFOW processes = nullptr;
    DWORD count = 0;
    if (!WTSEnumerateProcessesW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &processes, &count))
        return seen;
    for (DWORD i = 0; i < count; ++i) {
        if (i > 0) {
            EXPECT_LT(processes[i - 1].ProcessId, processes[i].ProcessId);
        }
        if (processes[i].ProcessId != DWORD(id))
            continue;
        seen.found = true;
        seen.session = processes[i].SessionId;
        seen.name = Utf8(processes[i].pProcessName);
        const BYTE* sid = static_cast<const BYTE*>(processes[i].pUserSid);
        seen.sid.assign(sid, sid + GetLengthSid(processes[i].pUserSid));
    }
    WTSFreeMemory(processes);
    return seen;
}

std::vector<BYTE> SidOfUid(uid_t uid)
{
    std::vector<BYTE> sid(StandIn::kUserSidLength);
    StandIn::WriteUserSid(uid, sid.data());
    return sid;
}

TEST(TerminalServices, TheOwnSessionIsStandInSession)
{
    const struct {
        const char* setting;
        DWORD expected;
    } cases[] = {{nullptr, 1}, {"", 1}, {"0", 0}, {"2", 2}, {"17", 17}, {"x", 1}, {"-3", 1}};
    for (const auto& c : cases) {
        if (c.setting)
            setenv("STANDIN_SESSION", c.setting, 1);
        else
            unsetenv("STANDIN_SESSION");
        LPWSTR buffer = nullptr;
        DWORD bytes = 0;
        ASSERT_TRUE(WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION,
                                                WTSSessionId, &buffer, &bytes));
        EXPECT_EQ(bytes, sizeof(DWORD));
        EXPECT_EQ(*reinterpret_cast<DWORD*>(buffer), c.expected) << (c.setting ? c.setting : "unset");
        WTSFreeMemory(buffer);
    }
    unsetenv("STANDIN_SESSION");
    LPWSTR buffer = nullptr;
    DWORD bytes = 0;
    EXPECT_FALSE(WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION,
                                             WTSUserName, &buffer, &bytes));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
}

// In a process namespace of its own the list holds exactly the sessions of
// this test's processes.
TEST(TerminalServices, SessionsAreZeroThenEverySessionAProcessRunsInOnceAscending)
{
    const std::string seen = RunInOwnProcessSpace([] {
        HelperProcess::Options session3, session2, unset, garbled;
        session3.environment = {"STANDIN_SESSION=3"};
        session2.environment = {"STANDIN_SESSION=2"};
        garbled.environment = {"STANDIN_SESSION=two"};
        HelperProcess a(WINAPI_PROCESS_SLEEPER, session3), b(WINAPI_PROCESS_SLEEPER, session2),
            c(WINAPI_PROCESS_SLEEPER, session3), d(WINAPI_PROCESS_SLEEPER, garbled);
        // The own process was started without the setting: session 1. A
        // later setenv does not move it.
        setenv("STANDIN_SESSION", "9", 1);
        DWORD error = 0;
        return Joined(SessionIds(error)) + " / " + std::to_string(error);
    });
    if (seen.compare(0, 5, "skip:") == 0)
        GTEST_SKIP() << seen;
    EXPECT_EQ(seen, "0 1 2 3 / 0");
}

TEST(TerminalServices, ProcessesCarryTheirSessionNameAndOwner)
{
    const std::string program = LongNamedHelper();
    ASSERT_FALSE(program.empty());
    HelperProcess::Options options;
    options.environment = {"STANDIN_SESSION=4"};
    HelperProcess helper(program, options), ended(WINAPI_PROCESS_SLEEPER);
    ASSERT_TRUE(helper.Started() && ended.Started());
    ASSERT_TRUE(ended.EndWithoutReaping());
    const ProcessSeen seen = FindProcess(helper.Pid());
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.session, 4u);
    EXPECT_EQ(seen.name, HelperLeaf());
    EXPECT_EQ(seen.sid, SidOfUid(geteuid()));
    EXPECT_FALSE(FindProcess(ended.Pid()).found);
}

TEST(TerminalServices, AnotherUsersProcessCarriesThatUsersSid)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to run a helper as another user";
    HelperProcess::Options options;
    options.uid = options.gid = kOtherUser;
    HelperProcess helper(WINAPI_PROCESS_SLEEPER, options);
    ASSERT_TRUE(helper.Started());
    const ProcessSeen seen = FindProcess(helper.Pid());
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.sid, SidOfUid(uid_t(kOtherUser)));
}

// A process whose environment another user cannot read counts as the
// services' session for that user and adds no session of its own.
TEST(TerminalServices, AProcessWhoseEnvironmentCannotBeReadIsInSessionZero)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to look on as another user";
    HelperProcess::Options options;
    options.environment = {"STANDIN_SESSION=4"};
    HelperProcess helper(WINAPI_PROCESS_SLEEPER, options);
    ASSERT_TRUE(helper.Started());
    const pid_t id = helper.Pid();
    const std::string seen = RunInChild([id] {
        if (setgid(gid_t(kOtherUser)) != 0 || setuid(uid_t(kOtherUser)) != 0)
            return std::string("no user change");
        const ProcessSeen helperSeen = FindProcess(id);
        return std::to_string(helperSeen.found) + " " + std::to_string(helperSeen.session);
    });
    EXPECT_EQ(seen, "1 0");
}

TEST(TerminalServices, AStoppedServiceFailsEveryCall)
{
    setenv("STANDIN_TERMINAL_SERVICES", "stopped", 1);
    LPWSTR buffer = nullptr;
    DWORD bytes = 0;
    EXPECT_FALSE(WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION,
                                             WTSSessionId, &buffer, &bytes));
    EXPECT_EQ(GetLastError(), DWORD(RPC_S_SERVER_UNAVAILABLE));
    DWORD error = 0;
    EXPECT_TRUE(SessionIds(error).empty());
    EXPECT_EQ(error, DWORD(RPC_S_SERVER_UNAVAILABLE));
    PWTS_PROCESS_INFOW processes = nullptr;
    DWORD count = 0;
    EXPECT_FALSE(WTSEnumerateProcessesW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &processes, &count));
    EXPECT_EQ(GetLastError(), DWORD(RPC_S_SERVER_UNAVAILABLE));
    unsetenv("STANDIN_TERMINAL_SERVICES");
    EXPECT_TRUE(WTSEnumerateProcessesW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &processes, &count));
    WTSFreeMemory(processes);
}

TEST(TerminalServices, EnumerationsTakeVersionOneOnly)
{
    PWTS_SESSION_INFOA sessions = nullptr;
    PWTS_PROCESS_INFOW processes = nullptr;
    DWORD count = 0;
    EXPECT_FALSE(WTSEnumerateSessionsA(WTS_CURRENT_SERVER_HANDLE, 0, 2, &sessions, &count));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(WTSEnumerateProcessesW(WTS_CURRENT_SERVER_HANDLE, 1, 1, &processes, &count));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
