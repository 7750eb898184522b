// Sessions and kernel-object name prefixes by Windows version. The OS code
// is kept once computed, so each version is tried in a child of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../StandIns/WinApi/Tests/ProcessTestSupport.h"
#include "GSessionInfo.h"
#include "PWinSessionInfo.h"
#include "TestChild.h"

using namespace ProcessTests;

namespace {

// Copies a buffer's bytes into a std::string so that prefixes compare as text.
std::string Text(const GBuffer& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
}

std::string SessionList(GSessionInfo& info)
{
    GTable<int32_t> ids;
    // 77 goes in first so the test can see that GetSessionIDs empties the table before filling it.
    ids.Append(77);  // emptied first
    info.GetSessionIDs(ids);
    std::string text;
    for (int32_t i = 0; i < ids.GetCount(); ++i)
        text += (i ? " " : "") + std::to_string(ids[i]);
    return text;
}

// Own id, list and the prefixes of -1, 0 and 3, as one line.
std::string Everything(GSessionInfo& info)
{
    return std::to_string(info.GetSessionID()) + " | " + SessionList(info) + " | " +
           Text(info.GetMemoryPath(-1)) + " | " + Text(info.GetMemoryPath(0)) + " | " +
           Text(info.GetMemoryPath(3));
}

// What a fresh process under that Windows version sees.
std::string EverythingUnder(const char* version, const char* product)
{
    // A child process is needed because the OS code is kept once computed; the environment changes
    // also stay in the child.
    return RunInChild([&] {
        setenv("STANDIN_WINVER", version, 1);
        setenv("STANDIN_PRODUCT", product, 1);
        PWinSessionInfo info;
        return Everything(info);
    });
}

TEST(PWinSessionInfo, PrefixesOnWindows7)
{
    PWinSessionInfo info;
    EXPECT_EQ(Text(info.GetNamespacePrefix(-1)), "Global\\");
    // Any negative session, not only -1, gives the global prefix.
    EXPECT_EQ(Text(info.GetNamespacePrefix(-7)), "Global\\");
    EXPECT_EQ(Text(info.GetNamespacePrefix(0)), "Session\\0\\");
    EXPECT_EQ(Text(info.GetNamespacePrefix(3)), "Session\\3\\");
    // The largest int32 session number still gets a full decimal prefix.
    EXPECT_EQ(Text(info.GetMemoryPath(2147483647)), "Session\\2147483647\\");
}

// In a process namespace of its own, the sessions are those of this test's
// processes: its own (1, unset) and a helper's.
TEST(PWinSessionInfo, TheListIsGlobalThenEverySession)
{
    const std::string seen = RunInOwnProcessSpace([] {
        HelperProcess::Options options;
        options.environment = {"STANDIN_SESSION=2"};
        HelperProcess helper(WINAPI_PROCESS_SLEEPER, options);
        if (!helper.Started())
            return std::string("no helper");
        PWinSessionInfo info;
        return std::to_string(info.GetCurrentSessionID()) + " | " + SessionList(info);
    });
    // The helper returns text starting with "skip:" when it cannot give the test a process space
    // of its own.
    if (seen.compare(0, 5, "skip:") == 0)
        GTEST_SKIP() << seen;
    // Global -1 comes first, then 0, this process's session 1, and the helper's session 2.
    EXPECT_EQ(seen, "1 | -1 0 1 2");
}

TEST(PWinSessionInfo, OutsideANamespaceTheListStartsGlobalThenServices)
{
    PWinSessionInfo info;
    GTable<int32_t> ids;
    info.GetSessionIDs(ids);
    ASSERT_GE(ids.GetCount(), 3);
    EXPECT_EQ(ids[0], -1);
    EXPECT_EQ(ids[1], 0);
    EXPECT_NE(ids.Find(1), -1);
    // From the second entry on, the ids rise strictly, so no session is listed twice.
    for (int32_t i = 2; i < ids.GetCount(); ++i)
        EXPECT_LT(ids[i - 1], ids[i]);
}

TEST(PWinSessionInfo, WindowsXPHasNoSessionNamespaces)
{
    // On these versions with the workstation product, the session is -1, the list holds only -1,
    // and every prefix is empty.
    EXPECT_EQ(EverythingUnder("5.1.2600", "workstation"), "-1 | -1 |  |  | ");
    EXPECT_EQ(EverythingUnder("5.0.2195", "workstation"), "-1 | -1 |  |  | ");
    EXPECT_EQ(EverythingUnder("5.2.3790", "workstation"), "-1 | -1 |  |  | ");
}

// Server 2003 (3008) is outside the range without sessions: as on 6.1.
TEST(PWinSessionInfo, Server2003HasThemAsWindows7Does)
{
    for (const char* version : {"5.2.3790", "6.1.7601"}) {
        const std::string seen = EverythingUnder(version, "server");
        // The first 9 characters, "1 | -1 0 ", give own session 1 and a list that starts -1 0.
        EXPECT_EQ(seen.substr(0, 9), "1 | -1 0 ") << version;
        // Everything from the first " | Global" on holds the three prefixes.
        EXPECT_EQ(seen.substr(seen.find(" | Global")), " | Global\\ | Session\\0\\ | Session\\3\\")
            << version;
    }
}

TEST(PWinSessionInfo, TheOwnSessionIsAskedOnce)
{
    // The session is read when the object is constructed, so only a new instance sees the change
    // to 6.
    setenv("STANDIN_SESSION", "5", 1);
    PWinSessionInfo info;
    setenv("STANDIN_SESSION", "6", 1);
    EXPECT_EQ(info.GetSessionID(), 5);
    EXPECT_EQ(PWinSessionInfo().GetSessionID(), 6);
    unsetenv("STANDIN_SESSION");
}

TEST(PWinSessionInfo, WithTerminalServicesStoppedOnlyTheGlobalNamespaceIsKnown)
{
    setenv("STANDIN_TERMINAL_SERVICES", "stopped", 1);
    PWinSessionInfo info;
    // With terminal services stopped, the own session is -1, the global namespace.
    EXPECT_EQ(info.GetSessionID(), -1);
    EXPECT_EQ(SessionList(info), "-1");
    EXPECT_EQ(Text(info.GetMemoryPath(-1)), "Global\\");
    unsetenv("STANDIN_TERMINAL_SERVICES");
}

TEST(GSessionInfo, TheInstanceIsMadeOnFirstUseAndKept)
{
    // Runs in a child so that the singleton made here does not stay in the test process.
    const std::string seen = RunInChild([] {
        setenv("STANDIN_SESSION", "4", 1);
        GSessionInfo* first = GSessionInfo::GetInstance();
        setenv("STANDIN_SESSION", "8", 1);
        GSessionInfo* second = GSessionInfo::GetInstance();
        return std::to_string(first == second) + " " + std::to_string(second->GetSessionID()) +
               " " + std::to_string(dynamic_cast<PWinSessionInfo*>(first) != nullptr);
    });
    // "1 4 1": the same pointer both times, the session read at first creation, and a
    // PWinSessionInfo.
    EXPECT_EQ(seen, "1 4 1");
}

}  // namespace
