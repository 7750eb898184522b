// Process information against real helper processes: both ways of finding
// processes by image name, running tests, children and memory figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "../../FrameworkCore/Tests/StringTestSupport.h"
#include "../../StandIns/WinApi/Tests/ProcessTestSupport.h"
#include "GProcessInfo.h"
#include "PWin32SystemException.h"
#include "PWinProcessInfo.h"
#include "TestChild.h"

using namespace ProcessTests;

namespace {

// Installs a PWinProcessInfo as the GProcessInfo singleton before each test and clears it after,
// so each test starts with a fresh instance and none carries into the next.
class ProcessInfoTest : public StringsTest {
protected:
    void SetUp() override
    {
        StringsTest::SetUp();
        GProcessInfo::SetInstance(new PWinProcessInfo);
    }
    void TearDown() override
    {
        // SetInstance deletes the instance it replaces, as SetInstanceOwnsAndReplaces checks, so
        // passing nullptr frees the one made in SetUp.
        GProcessInfo::SetInstance(nullptr);
        StringsTest::TearDown();
    }

    static GProcessInfo& Info() { return *GProcessInfo::GetInstance(); }

    // Returns the ids found for an image name. The table starts with -5 so the tests can see that
    // GetProcessIDs empties it rather than appending.
    static std::vector<int32_t> Ids(const std::string& imageName, bool currentUserOnly)
    {
        GTable<int32_t> ids;
        ids.Append(-5);  // emptied first
        Info().GetProcessIDs(UnicodeString(StandIn::ToUtf16(imageName)), ids, currentUserOnly);
        return std::vector<int32_t>(ids.GetData(), ids.GetData() + ids.GetCount());
    }

    // Counts how many process names equal the image name exactly. The stale entry must be gone,
    // which shows GetProcessNames clears the table before filling it.
    static size_t CountNamed(const std::string& imageName, bool currentUserOnly)
    {
        GTable<GString> names;
        names.Append(GString("stale"));
        Info().GetProcessNames(names, currentUserOnly);
        const GString wanted = UnicodeString(StandIn::ToUtf16(imageName));
        size_t count = 0;
        for (int32_t i = 0; i < names.GetCount(); ++i) {
            EXPECT_NE(names[i], GString("stale"));
            // The bool converts to 0 or 1, so each exact match adds one.
            count += names[i] == wanted;
        }
        return count;
    }

    static std::vector<int32_t> Children(int32_t id)
    {
        const GTable<int32_t> ids = Info().GetChildProcessIDs(id);
        return std::vector<int32_t>(ids.GetData(), ids.GetData() + ids.GetCount());
    }
};

// Puts the helper pids in ascending order, the order the tests expect the snapshot to list them
// in.
std::vector<int32_t> Sorted(std::vector<int32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Reads one field of /proc/meminfo, given there in kilobytes, and returns bytes: "MemTotal: 16384
// kB" gives 16384 * 1024 = 16777216. A field that is not found gives 0.
unsigned long long MemInfoBytes(const std::string& field)
{
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        unsigned long long kilobytes = 0;
        words >> name >> kilobytes;
        // The colon is part of the first word on each line, so it is added before comparing.
        if (name == field + ":")
            return kilobytes * 1024;
    }
    return 0;
}

TEST_F(ProcessInfoTest, SetInstanceOwnsAndReplaces)
{
    // Static so the local struct's destructor can reach it; it counts destroyed instances.
    static int sDeleted = 0;
    struct Counted : PWinProcessInfo {
        ~Counted() override { ++sDeleted; }
    };
    GProcessInfo::SetInstance(new Counted);
    // Replacing the first Counted deletes it, so the count becomes 1.
    GProcessInfo::SetInstance(new Counted);
    EXPECT_EQ(sDeleted, 1);
    GProcessInfo::SetInstance(nullptr);
    // Setting null deletes the second Counted and leaves no instance.
    EXPECT_EQ(sDeleted, 2);
    EXPECT_EQ(GProcessInfo::GetInstance(), nullptr);
}

// The long name is longer than the kernel's short name of a process and has
// letters outside ASCII; both ways give both copies, in snapshot order, and
// a name differing in case gives none.
TEST_F(ProcessInfoTest, TwoCopiesOfAProgramAreFoundByBothWays)
{
    const std::string program = LongNamedHelper();
    ASSERT_FALSE(program.empty());
    HelperProcess first(program), second(program);
    ASSERT_TRUE(first.Started() && second.Started());
    const std::vector<int32_t> expected = Sorted({first.Pid(), second.Pid()});
    // Overwrites the first letter with 'p' to get a name that differs from the helper's only in
    // case.
    std::string lowerCase = HelperLeaf();
    lowerCase[0] = 'p';
    // Each check runs both ways: the snapshot of all processes, and the current-user way through
    // terminal services.
    for (bool currentUserOnly : {false, true}) {
        EXPECT_EQ(Ids(HelperLeaf(), currentUserOnly), expected) << currentUserOnly;
        EXPECT_TRUE(Ids(lowerCase, currentUserOnly).empty()) << currentUserOnly;
        EXPECT_EQ(CountNamed(HelperLeaf(), currentUserOnly), 2u) << currentUserOnly;
    }
}

TEST_F(ProcessInfoTest, AProcessThatEndedButIsNotReapedIsNotRunning)
{
    const std::string program = LongNamedHelper();
    ASSERT_FALSE(program.empty());
    HelperProcess ended(program), running(program);
    ASSERT_TRUE(ended.Started() && running.Started());
    // The helper exits but is not waited for, so it lingers as a zombie that still holds its pid.
    ASSERT_TRUE(ended.EndWithoutReaping());
    // A zombie counts as not running, is in neither list, and is not among this process's
    // children.
    EXPECT_FALSE(Info().IsProcessRunning(ended.Pid()));
    EXPECT_TRUE(Info().IsProcessRunning(running.Pid()));
    EXPECT_TRUE(Info().IsProcessRunning(getpid()));
    const std::vector<int32_t> onlyRunning{running.Pid()};
    EXPECT_EQ(Ids(HelperLeaf(), false), onlyRunning);
    EXPECT_EQ(Ids(HelperLeaf(), true), onlyRunning);
    const std::vector<int32_t> children = Children(getpid());
    EXPECT_EQ(std::count(children.begin(), children.end(), ended.Pid()), 0);
    EXPECT_EQ(std::count(children.begin(), children.end(), running.Pid()), 1);
}

// As the superuser the helper runs as another user: neither way shows it,
// as neither shows a Windows user another user's processes.
TEST_F(ProcessInfoTest, AnotherUsersProcessIsInNeitherWaysResults)
{
    // Only the superuser can start a helper under another uid and gid, so the test is skipped
    // otherwise.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to run a helper as another user";
    const std::string program = LongNamedHelper();
    ASSERT_FALSE(program.empty());
    HelperProcess::Options options;
    options.uid = options.gid = kOtherUser;
    HelperProcess foreign(program, options), own(program);
    ASSERT_TRUE(foreign.Started() && own.Started());
    // The foreign copy runs the same image: only its owner keeps it out.
    std::error_code error;
    ASSERT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(foreign.Pid()) + "/exe", error),
              program);
    const std::vector<int32_t> onlyOwn{own.Pid()};
    EXPECT_EQ(Ids(HelperLeaf(), false), onlyOwn);
    EXPECT_EQ(Ids(HelperLeaf(), true), onlyOwn);
    EXPECT_EQ(CountNamed(HelperLeaf(), false), 1u);
    EXPECT_EQ(CountNamed(HelperLeaf(), true), 1u);
    // IsProcessRunning still sees the foreign process; only the listings leave it out.
    EXPECT_TRUE(Info().IsProcessRunning(foreign.Pid()));
}

TEST_F(ProcessInfoTest, ChildrenAreListedInSnapshotOrder)
{
    HelperProcess::Options options;
    // Asks the sleeper helper to start two children of its own.
    options.arguments = {"children", "2"};
    HelperProcess parent(WINAPI_PROCESS_SLEEPER, options);
    ASSERT_TRUE(parent.Started());
    const std::vector<int32_t> children = Children(parent.Pid());
    ASSERT_EQ(children.size(), 2u);
    // The two children come in ascending pid order.
    EXPECT_LT(children[0], children[1]);
    for (int32_t child : children) {
        EXPECT_TRUE(Info().IsProcessRunning(child));
        // Each child is running and has no children of its own.
        EXPECT_TRUE(Children(child).empty());
    }
    // The sleeper itself appears exactly once among this test process's children.
    const std::vector<int32_t> own = Children(getpid());
    EXPECT_EQ(std::count(own.begin(), own.end(), parent.Pid()), 1);
}

TEST_F(ProcessInfoTest, AFailedSnapshotRaisesTheSystemError)
{
    // Runs in a child process so that the lowered descriptor limit does not affect the rest of the
    // tests.
    const std::string seen = RunInChild([] {
        // dup returns the lowest free descriptor. With the limit set to that number and it closed
        // again, every descriptor below the limit is in use, so any new open fails.
        const int spare = dup(0);
        rlimit limit{rlim_t(spare), rlim_t(spare)};
        close(spare);
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return std::string("no limit");
        std::string codes;
        // Records the system error code each call raises, or "none" if it raises nothing.
        const auto attempt = [&](const std::function<void()>& action) {
            try {
                action();
                codes += "none ";
            } catch (const PWin32SystemException& e) {
                codes += std::to_string(e.GetSystemErrorCode()) + " ";
            }
        };
        GTable<int32_t> ids;
        GTable<GString> names;
        attempt([&] { Info().GetProcessIDs(GString("x"), ids, false); });
        attempt([&] { Info().GetProcessNames(names, false); });
        attempt([&] { Info().IsProcessRunning(1); });
        attempt([&] { Info().GetChildProcessIDs(1); });
        // The terminal-services way reports nothing instead.
        attempt([&] { Info().GetProcessIDs(GString("x"), ids, true); });
        // Appends how many ids the last call left, to show that the terminal-services way reported
        // an empty table.
        return codes + std::to_string(ids.GetCount());
    });
    // The four snapshot-based calls raise the same system error code; the terminal-services call
    // raises nothing and finds no ids.
    EXPECT_EQ(seen, "4 4 4 4 none 0");
}

TEST_F(ProcessInfoTest, WithTerminalServicesStoppedTheCurrentUserWayIsEmpty)
{
    const std::string program = LongNamedHelper();
    ASSERT_FALSE(program.empty());
    HelperProcess helper(program);
    ASSERT_TRUE(helper.Started());
    setenv("STANDIN_TERMINAL_SERVICES", "stopped", 1);
    EXPECT_TRUE(Ids(HelperLeaf(), true).empty());
    EXPECT_EQ(CountNamed(HelperLeaf(), true), 0u);
    GTable<GString> names;
    Info().GetProcessNames(names, true);
    EXPECT_EQ(names.GetCount(), 0);
    EXPECT_EQ(Ids(HelperLeaf(), false), std::vector<int32_t>{helper.Pid()});
    // Cleared so that later tests see terminal services running.
    unsetenv("STANDIN_TERMINAL_SERVICES");
}

TEST_F(ProcessInfoTest, MemoryFiguresAreThoseOfProcMeminfo)
{
    const int64_t total = int64_t(MemInfoBytes("MemTotal"));
    // Five percent of the total, since the available and free figures change between reads.
    const double tolerance = double(total) / 20;
    // Both the total and the total physical memory equal MemTotal exactly.
    EXPECT_EQ(Info().GetTotalMemory(), total);
    EXPECT_EQ(Info().GetTotalPhysicalMemory(), total);
    EXPECT_NEAR(double(Info().GetAvailableMemory()), double(MemInfoBytes("MemAvailable")), tolerance);
    // Free memory and available physical memory are compared with each other, within the same
    // tolerance.
    EXPECT_NEAR(double(Info().GetFreeMemory()), double(Info().GetAvailablePhysicalMemory()), tolerance);
}

TEST_F(ProcessInfoTest, OwnIdAndExecutable)
{
    EXPECT_EQ(Info().GetCurrentProcessID(), int32_t(getpid()));
    std::error_code error;
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe", error);
    const GPathName path = static_cast<PWinProcessInfo&>(Info()).GetApplicationPath();
    EXPECT_EQ(UnitsOf(path.GetNativePathString()), StandIn::ToWindowsPath(executable));
}

}  // namespace
