// External processes against the probe program, which reports the arguments,
// folder and children it was started with.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../StandIns/WinApi/Tests/ProcessCreationTestSupport.h"
#include "GExternalProcess.h"
#include "GUTF8Encoding.h"
#include "PWinExternalProcessImp.h"
#include "PWinProcessInfo.h"
#include "PathTestSupport.h"

using namespace ProcessCreationTests;

namespace {

// The probe under a folder with a blank in its name.
const char16_t kProgram[] = u"C:/Program Files/Probe Tool/Probe.exe";
// The probe reports its program in this native backslash form.
const char kProgramNative[] = "C:\\Program Files\\Probe Tool\\Probe.exe";

GString Utf8(const std::string& text)
{
    // The UTF-8 bytes are decoded into a GString.
    return EncodedString(text, GUTF8Encoding::GetInstance());
}

GTable<GString> Table(const std::vector<std::string>& texts)
{
    GTable<GString> table;
    for (const std::string& text : texts)
        table.Append(Utf8(text));
    return table;
}

int NiceOf(int32_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields are read from just past the last ')', so a program name containing blanks or
    // parentheses cannot shift them. Reading field 3 through field 19 leaves the nice value in
    // field.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 19; ++i)
        fields >> field;
    return std::stoi(field);
}

// IsRunning until it turns false (at most 30 s); false when it never does.
bool WaitUntilEnded(GExternalProcess& process)
{
    // 6000 tries at 5 ms each is 30 seconds.
    for (int i = 0; i < 6000; ++i) {
        if (!process.IsRunning())
            return true;
        usleep(5000);
    }
    return false;
}

class ExternalProcessTest : public PathTest {
protected:
    void SetUp() override
    {
        PathTest::SetUp();
        // Each test installs process info, places the probe under a folder whose name contains
        // blanks, starts with no mode set, and takes the path of the probe's report.
        GProcessInfo::SetInstance(new PWinProcessInfo);
        ASSERT_TRUE(InstallProbe(StandIn::DriveCFolder() + "/Program Files/Probe Tool/Probe.exe"));
        SetMode(nullptr);
        mReport = ReportPath();
    }
    void TearDown() override
    {
        GProcessInfo::SetInstance(nullptr);
        PathTest::TearDown();
    }

    ProcessProbeReport RunToReport(GExternalProcess& process, const std::vector<std::string>& arguments,
                                   bool quoted = false, const GPathName& folder = GPathName())
    {
        // The arguments are converted to a GString table, and the probe's report is awaited after
        // Run returns.
        EXPECT_TRUE(process.Run(Path(kProgram), Table(arguments), false, quoted, folder));
        return WaitForProcessProbeReport(mReport);
    }

    std::string mReport;
};

TEST_F(ExternalProcessTest, EveryArgumentReachesTheProgramExactlyAsGiven)
{
    // The arguments cover blanks, an empty argument, trailing and doubled backslashes, quotes,
    // control characters, non-ASCII text and shell metacharacters, and each must arrive byte for
    // byte.
    std::vector<std::string> arguments = {
        "two words", "", "trailing\\", "\\\\server\\share", "say \"hi\"", "back\\\"quote",
        "two\\\\\"quotes\"\"", "\\\\", "\"", "C:\\a\\b", "tab\there", "line\nend", "crlf\r\n",
        "Grüße, 日本語", " leading and trailing ", "%PATH% & | < > ^",
    };
    // Filler arguments bring the count up to 40.
    while (arguments.size() < 40)
        arguments.push_back("filler " + std::to_string(arguments.size()));
    GExternalProcess process;
    const ProcessProbeReport report = RunToReport(process, arguments);
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.program, kProgramNative);
    EXPECT_EQ(report.arguments, arguments);
    EXPECT_EQ(report.pid, process.GetProcessID());
}

TEST_F(ExternalProcessTest, QuotedArgumentsAreSplitByTheWindowsRules)
{
    GExternalProcess process;
    // With quoted true, the texts are passed unquoted and split by Windows rules. "a \"b c\""
    // gives a and b c, d\"e gives d"e, and in f\\"g h" the two backslashes give one backslash
    // while the quote opens "g h".
    const ProcessProbeReport report = RunToReport(process, {"a \"b c\"", "d\\\"e", "f\\\\\"g h\""}, true);
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.arguments, (std::vector<std::string>{"a", "b c", "d\"e", "f\\g h"}));
}

// Worked by hand from the Windows rules: backslashes doubled only before a
// double quote or the closing one.
TEST_F(ExternalProcessTest, QuotingEscapesOnlyWhatTheWindowsRulesNeed)
{
    const struct {
        std::u16string text;
        std::u16string quoted;
    } cases[] = {
        {u"", u"\"\""},
        {u"C:\\a", u"\"C:\\a\""},
        {u"\\\\server\\share", u"\"\\\\server\\share\""},
        {u"a\\", u"\"a\\\\\""},
        {u"a\"b", u"\"a\\\"b\""},
        {u"a\\\"b", u"\"a\\\\\\\"b\""},
        {u"t\tn\n", u"\"t\tn\n\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PWinExternalProcessImp::QuoteArgument(c.text), c.quoted) << StandIn::ToUtf8(c.text);
}

TEST_F(ExternalProcessTest, RunsInTheWorkingFolderWhenOneIsGiven)
{
    const std::string folder = StandIn::DriveCFolder() + "/Work Folder";
    // The working folder must exist before the run.
    std::filesystem::create_directories(folder);
    GExternalProcess inFolder;
    ProcessProbeReport report = RunToReport(inFolder, {}, false, Path(u"C:/Work Folder"));
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.workingFolder, folder);

    // Without a folder, the child inherits the caller's working folder. The report path is taken
    // again after the chdir.
    ASSERT_EQ(chdir(TestSandboxRoot().c_str()), 0);
    mReport = ReportPath();
    GExternalProcess inCallers;
    report = RunToReport(inCallers, {});
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.workingFolder, TestSandboxRoot());
}

TEST_F(ExternalProcessTest, AMissingProgramStartsNothing)
{
    GExternalProcess process;
    EXPECT_FALSE(process.Run(Path(u"C:/Program Files/Probe Tool/Missing.exe"), Table({"a"}), true, false,
                             GPathName()));
    // No CreateProcess call was made at all, so the object has no id and is not running.
    EXPECT_FALSE(StandIn::LastCreateProcessCall().made);
    EXPECT_EQ(process.GetProcessID(), 0);
    EXPECT_FALSE(process.IsRunning());
}

// The command interpreter does not exist here, so the start fails; the line
// it would have been given is worked out by hand.
TEST_F(ExternalProcessTest, ABatchFileGoesToTheCommandInterpreterAsOneQuotedLine)
{
    std::filesystem::create_directories(StandIn::DriveCFolder() + "/Scripts");
    std::ofstream(StandIn::DriveCFolder() + "/Scripts/x.bat") << "@echo %1 %2\r\n";
    GExternalProcess process;
    EXPECT_FALSE(process.Run(Path(u"C:/Scripts/x.bat"), Table({"a", "b b"}), false, false, GPathName()));
    const StandIn::CreateProcessCall call = StandIn::LastCreateProcessCall();
    ASSERT_TRUE(call.made);
    EXPECT_FALSE(call.hasApplicationName);
    // The whole line goes to cmd /c as one quoted part. Inside it, the script path and each
    // argument are quoted, followed by a blank before the outer closing quote, and no application
    // name is passed.
    EXPECT_EQ(call.commandLine, u"cmd /c \"\"C:\\Scripts\\x.bat\" \"a\" \"b b\" \"");
    EXPECT_EQ(process.GetProcessID(), 0);
}

TEST_F(ExternalProcessTest, KeepsTheExitCodeOnceTheProcessEnded)
{
    SetMode("exit=3");
    GExternalProcess process;
    ASSERT_TRUE(RunToReport(process, {}).found);
    // While the process is still running, the return value reads 0.
    EXPECT_EQ(process.GetReturnValue(), 0);
    ASSERT_TRUE(WaitUntilEnded(process));
    EXPECT_FALSE(process.IsRunning());
    EXPECT_EQ(process.GetReturnValue(), 3);
}

TEST_F(ExternalProcessTest, AnObjectWithoutAProcessDoesNothing)
{
    GExternalProcess process;
    EXPECT_FALSE(process.IsRunning());
    EXPECT_EQ(process.GetReturnValue(), 0);
    EXPECT_EQ(process.GetProcessID(), 0);
    EXPECT_FALSE(process.SetPriority(GExternalProcess::cIdlePriority));
    EXPECT_FALSE(process.TerminateProcess());
    EXPECT_EQ(process.GetChildProcessIDs().GetCount(), 0);
    process.DetachProcess();
    EXPECT_FALSE(process.IsRunning());
}

TEST_F(ExternalProcessTest, AnObjectAttachedByIdWatchesAndEndsTheProcess)
{
    SetMode("wait");
    GExternalProcess started;
    ASSERT_TRUE(RunToReport(started, {}).found);
    // An object attached by id watches and can end the same process as the object that started it.
    GExternalProcess attached(started.GetProcessID());
    EXPECT_EQ(attached.GetProcessID(), started.GetProcessID());
    EXPECT_TRUE(attached.IsRunning());
    EXPECT_TRUE(attached.TerminateProcess());
    EXPECT_FALSE(attached.IsRunning());
    EXPECT_FALSE(started.IsRunning());
    // The starting object sees the end as well, with return value 0.
    EXPECT_EQ(started.GetReturnValue(), 0);
    // Ended already: there is nothing left to end.
    EXPECT_FALSE(attached.TerminateProcess());
}

TEST_F(ExternalProcessTest, TerminatingAnIdThatAlreadyEndedFails)
{
    SetMode("exit=0");
    GExternalProcess process;
    ASSERT_TRUE(RunToReport(process, {}).found);
    ASSERT_TRUE(WaitUntilEnded(process));
    const int32_t id = process.GetProcessID();
    GExternalProcess whileHeld(id);
    // An ended process cannot be terminated, even while the first object still holds it.
    EXPECT_FALSE(whileHeld.TerminateProcess());
    process.DetachProcess();
    GExternalProcess afterwards(id);
    // After the detach, attaching by the old id fails to terminate too and reports not running.
    EXPECT_FALSE(afterwards.TerminateProcess());
    EXPECT_FALSE(afterwards.IsRunning());
}

TEST_F(ExternalProcessTest, DetachingLeavesTheProcessRunning)
{
    SetMode("wait");
    GExternalProcess process;
    ASSERT_TRUE(RunToReport(process, {}).found);
    const int32_t id = process.GetProcessID();
    process.DetachProcess();
    // Detaching keeps the id while leaving the process running.
    EXPECT_EQ(process.GetProcessID(), id);
    EXPECT_TRUE(GExternalProcess(id).IsRunning());
    EXPECT_TRUE(GExternalProcess(id).TerminateProcess());
    EXPECT_FALSE(GExternalProcess(id).IsRunning());
}

TEST_F(ExternalProcessTest, PriorityLevelsBecomeNiceValues)
{
    // Lowering the nice value below 0 needs the superuser.
    if (geteuid() != 0)
        GTEST_SKIP() << "raising a priority needs the superuser";
    SetMode("wait");
    GExternalProcess started;
    ASSERT_TRUE(RunToReport(started, {}).found);
    GExternalProcess attached(started.GetProcessID());
    // Idle, below normal, above normal, high and real time map to nice 19, 10, −5, −10 and −20.
    // The unlisted values 5 and −7 map to 0, as normal does.
    const struct {
        int priority;
        int nice;
    } cases[] = {
        {GExternalProcess::cIdlePriority, 19},       {GExternalProcess::cBelowNormalPriority, 10},
        {5, 0},                                      {GExternalProcess::cAboveNormalPriority, -5},
        {GExternalProcess::cHighPriority, -10},      {GExternalProcess::cRealTimePriority, -20},
        {-7, 0},                                     {GExternalProcess::cNormalPriority, 0},
    };
    // Both objects drive the same process, and its nice value is read from /proc after each
    // change.
    for (GExternalProcess* process : {&started, &attached})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.priority);
            EXPECT_TRUE(process->SetPriority(GExternalProcess::Priority(c.priority)));
            EXPECT_EQ(NiceOf(started.GetProcessID()), c.nice);
        }
    EXPECT_TRUE(started.TerminateProcess());
}

TEST_F(ExternalProcessTest, ListsTheProcessesChildrenInOrder)
{
    SetMode("children=2");
    GExternalProcess process;
    const ProcessProbeReport report = RunToReport(process, {});
    ASSERT_TRUE(report.found);
    ASSERT_EQ(report.children.size(), 2u);
    std::vector<int32_t> expected(report.children.begin(), report.children.end());
    // Sorting the probe's children in ascending order gives the order that GetChildProcessIDs must
    // return.
    std::sort(expected.begin(), expected.end());
    const GTable<int32_t> children = process.GetChildProcessIDs();
    EXPECT_EQ(std::vector<int32_t>(children.GetData(), children.GetData() + children.GetCount()), expected);
    EXPECT_TRUE(process.TerminateProcess());
}

TEST_F(ExternalProcessTest, NoEndedProgramIsLeftAZombie)
{
    {
        SetMode("exit=0");
        GExternalProcess ended;
        ASSERT_TRUE(RunToReport(ended, {}).found);
        ASSERT_TRUE(WaitUntilEnded(ended));
    }
    {
        SetMode("wait");
        mReport = ReportPath();
        GExternalProcess terminated;
        ASSERT_TRUE(RunToReport(terminated, {}).found);
        EXPECT_TRUE(terminated.TerminateProcess());
    }
    SetMode("wait");
    mReport = ReportPath();
    GExternalProcess detached;
    ASSERT_TRUE(RunToReport(detached, {}).found);
    detached.DetachProcess();
    EXPECT_TRUE(GExternalProcess(detached.GetProcessID()).TerminateProcess());
    // None of the three ended children remains unreaped: the one that exited, the one terminated
    // by its own object, and the detached one terminated through a new object by id.
    EXPECT_EQ(ZombieChildrenLeft(), std::vector<pid_t>());
}

}  // namespace
