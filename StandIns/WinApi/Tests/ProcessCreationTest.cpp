// CreateProcessW against the probe program: which program starts, with which
// arguments, folder, session and descriptors, and what fails the Windows way.
#include <windows.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "ProcessCreationTestSupport.h"
#include "StandInProcesses.h"

using namespace ProcessCreationTests;

namespace {

// Maps a leaf name to its POSIX path in the tools folder, the folder that C:\Tools names on the
// Windows side.
std::string ToolsFile(const std::string& leaf)
{
    return ToolsFolder() + "/" + leaf;
}

// Creates any missing parent folders first; the temporary stream is flushed and closed at the end
// of the statement, so the file is complete before the next line runs.
void WriteText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

class CreateProcessTest : public ::testing::Test {
protected:
    // Each test starts with a fresh probe copy and no PROBE_MODE left over; ReportPath deletes any
    // earlier report and points PROBE_REPORT at that path for the next child.
    void SetUp() override
    {
        ASSERT_TRUE(InstallProbe());
        SetMode(nullptr);
        mReport = ReportPath();
    }

    // Starts, waits for the end and reads the report.
    ProcessProbeReport RunToEnd(LPCWSTR application, const std::u16string& line, LPCWSTR folder = nullptr,
                                DWORD flags = CREATE_NEW_CONSOLE)
    {
        Start start(application, line, folder, flags);
        EXPECT_TRUE(start.started) << "error " << start.error;
        // A failed start returns an empty report whose found flag is false, so the caller's
        // ASSERT_TRUE(report.found) stops the test.
        if (!start.started)
            return ProcessProbeReport();
        // The report is read only after the process has ended, so the probe has finished writing
        // it.
        EXPECT_EQ(WaitForSingleObject(start.info.hProcess, INFINITE), DWORD(WAIT_OBJECT_0));
        return WaitForProcessProbeReport(mReport);
    }

    // The report path set by SetUp; tests that run the probe twice call ReportPath again, which
    // deletes the first report at this same path.
    std::string mReport;
};

TEST_F(CreateProcessTest, SplitsTheCommandLineByTheWindowsRulesIntoTheArgumentVector)
{
    const ProcessProbeReport report =
        RunToEnd(kProbe.c_str(), u"\"C:\\Tools\\Probe.exe\" a \"b c\" d\\\"e \"f\\\\\" \"\" g\\h");
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.program, "C:\\Tools\\Probe.exe");
    EXPECT_EQ(report.arguments, (std::vector<std::string>{"a", "b c", "d\"e", "f\\", "", "g\\h"}));
}

TEST_F(CreateProcessTest, TheApplicationNameIsRunWhateverTheFirstTokenSays)
{
    // The probe runs as the named application, yet the reported program is other.exe, the first
    // token of the line, which is never looked up.
    const ProcessProbeReport report = RunToEnd(kProbe.c_str(), u"other.exe x");
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.program, "other.exe");
    EXPECT_EQ(report.arguments, std::vector<std::string>{"x"});
}

TEST_F(CreateProcessTest, WithoutACommandLineTheApplicationNameIsTheLine)
{
    // Start turns the empty text into a null command line, so the child's program name is the
    // application name and it gets no arguments.
    const ProcessProbeReport report = RunToEnd(kProbe.c_str(), u"");
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.program, "C:\\Tools\\Probe.exe");
    EXPECT_TRUE(report.arguments.empty());
}

// Without an application name the first token is the program: ".exe" is added
// to a name without extension, and names ignore case.
TEST_F(CreateProcessTest, FindsTheFirstTokenInTheCurrentFolderThenOnThePath)
{
    const struct {
        const char16_t* line;
        bool fromPath;
    } cases[] = {
        {u"Probe one", false},
        {u"probe.EXE one", false},
        {u"\"C:\\Tools\\Probe\" one", false},
        {u"Probe one", true},
    };
    // In the cases, a bare name gets .exe added, probe.EXE matches Probe.exe ignoring case, a
    // quoted full path without an extension is completed the same way, and the last case finds the
    // probe on PATH.
    for (const auto& c : cases) {
        SCOPED_TRACE(StandIn::ToUtf8(c.line));
        // This folder holds no probe, so from here only the PATH lookup can find it.
        const std::string other = TestSandboxRoot() + "/elsewhere";
        std::filesystem::create_directories(other);
        const std::string path = std::string(getenv("PATH")) + ":" + ToolsFolder();
        ASSERT_EQ(chdir(c.fromPath ? other.c_str() : ToolsFolder().c_str()), 0);
        if (c.fromPath)
            setenv("PATH", path.c_str(), 1);
        // Deletes the previous case's report; the path equals mReport, so the return value is not
        // needed.
        ReportPath();
        const ProcessProbeReport report = RunToEnd(nullptr, c.line);
        ASSERT_TRUE(report.found);
        EXPECT_EQ(report.arguments, std::vector<std::string>{"one"});
    }
}

TEST_F(CreateProcessTest, RefusesWhatItCannotRunTheWindowsWay)
{
    WriteText(ToolsFile("Script.bat"), "echo hi\r\n");
    WriteText(ToolsFile("Script.CMD"), "echo hi\r\n");
    // A shell script named .exe, even with execute bits, fails like the batch files, with
    // ERROR_BAD_EXE_FORMAT.
    WriteText(ToolsFile("Text.exe"), "#!/bin/sh\necho hi\n");
    chmod(ToolsFile("Text.exe").c_str(), 0755);
    ASSERT_TRUE(InstallProbe(ToolsFile("Locked.exe")));
    // A real probe copy without execute bits fails with ERROR_ACCESS_DENIED rather than a format
    // error.
    chmod(ToolsFile("Locked.exe").c_str(), 0644);
    ASSERT_EQ(chdir(ToolsFolder().c_str()), 0);
    const struct {
        const char16_t* application;
        const char16_t* line;
        DWORD error;
    } cases[] = {
        {nullptr, u"cmd /c \"C:\\Tools\\Script.bat\"", ERROR_FILE_NOT_FOUND},
        {nullptr, u"cmd.exe /c dir", ERROR_FILE_NOT_FOUND},
        {u"C:\\Tools\\cmd.exe", u"cmd", ERROR_FILE_NOT_FOUND},
        {u"C:\\Tools\\Script.bat", u"Script.bat", ERROR_BAD_EXE_FORMAT},
        {nullptr, u"Script.bat a", ERROR_BAD_EXE_FORMAT},
        {u"C:\\Tools\\Script.CMD", u"x", ERROR_BAD_EXE_FORMAT},
        {u"C:\\Tools\\Text.exe", u"x", ERROR_BAD_EXE_FORMAT},
        {u"C:\\Tools\\Locked.exe", u"x", ERROR_ACCESS_DENIED},
        {u"C:\\Tools", u"x", ERROR_ACCESS_DENIED},
        {u"C:\\Tools\\Missing.exe", u"x", ERROR_FILE_NOT_FOUND},
        {u"C:\\Missing\\Probe.exe", u"x", ERROR_PATH_NOT_FOUND},
        {nullptr, u"Missing a b", ERROR_FILE_NOT_FOUND},
        {nullptr, u"", ERROR_INVALID_PARAMETER},
        {nullptr, u" Probe", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StandIn::ToUtf8(c.line));
        Start start(c.application, c.line);
        EXPECT_FALSE(start.started);
        EXPECT_EQ(start.error, c.error);
        // A failed call leaves the process handle null, so Start's destructor has nothing to
        // close.
        EXPECT_EQ(start.info.hProcess, nullptr);
    }
    // No case may have started a program, so no report may exist.
    EXPECT_FALSE(std::filesystem::exists(mReport));
}

TEST_F(CreateProcessTest, KeepsTheLastCallsApplicationNameAndCommandLine)
{
    // The unbalanced quotes are recorded verbatim, and made is set even though the call fails.
    Start failed(nullptr, u"cmd /c \"\"C:\\x.bat\" \"a\" \"");
    EXPECT_FALSE(failed.started);
    StandIn::CreateProcessCall call = StandIn::LastCreateProcessCall();
    EXPECT_TRUE(call.made);
    EXPECT_FALSE(call.hasApplicationName);
    EXPECT_TRUE(call.hasCommandLine);
    EXPECT_EQ(call.commandLine, u"cmd /c \"\"C:\\x.bat\" \"a\" \"");
    Start started(kProbe.c_str(), u"p q");
    EXPECT_TRUE(started.started);
    call = StandIn::LastCreateProcessCall();
    EXPECT_TRUE(call.hasApplicationName);
    EXPECT_EQ(call.applicationName, kProbe);
    EXPECT_EQ(call.commandLine, u"p q");
}

TEST_F(CreateProcessTest, RunsInTheWorkingFolderOrTheCallersAndRefusesOneThatIsNoFolder)
{
    const std::string folder = StandIn::DriveCFolder() + "/Work Ünïcode";
    std::filesystem::create_directories(folder);
    // The folder was made in mixed case and is named here as c:\WORK Ünïcode; drive letter and
    // name ignore case, and the child reports the folder as it was created.
    ProcessProbeReport report = RunToEnd(kProbe.c_str(), u"p", u"c:\\WORK Ünïcode");
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.workingFolder, folder);

    ASSERT_EQ(chdir(ToolsFolder().c_str()), 0);
    ReportPath();
    report = RunToEnd(kProbe.c_str(), u"p");
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.workingFolder, ToolsFolder());

    // A missing folder and a path that is a file both fail with ERROR_DIRECTORY.
    for (const char16_t* bad : {u"C:\\Missing", u"C:\\Tools\\Probe.exe"}) {
        Start start(kProbe.c_str(), u"p", bad);
        EXPECT_FALSE(start.started);
        EXPECT_EQ(start.error, DWORD(ERROR_DIRECTORY));
    }
}

// Only the standard descriptors reach the child: an open file of the caller
// does not. A new console is a new session reading from /dev/null.
TEST_F(CreateProcessTest, InheritsNothingButTheStandardDescriptors)
{
    const HANDLE file = CreateFileW(u"C:\\held.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const int leaked = open("/dev/null", O_RDONLY);  // not close-on-exec
    ASSERT_GE(leaked, 3);
    ProcessProbeReport report = RunToEnd(kProbe.c_str(), u"p");
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.descriptors, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(report.standardInput, "/dev/null");
    // With CREATE_NEW_CONSOLE the child leads its own session, so its session id equals its pid.
    EXPECT_EQ(report.session, report.pid);

    ReportPath();
    // With flags 0 the child stays in the test process's session.
    report = RunToEnd(kProbe.c_str(), u"p", nullptr, 0);
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.session, getsid(0));
    close(leaked);
    CloseHandle(file);
}

TEST_F(CreateProcessTest, TheChildKeepsTheCallersEnvironment)
{
    // In wait mode the probe stays alive after writing its report, so its session can be read
    // while it runs; TerminateProcess ends it afterwards.
    SetMode("wait");
    setenv("STANDIN_SESSION", "7", 1);
    Start start(kProbe.c_str(), u"p");
    ASSERT_TRUE(start.started);
    ASSERT_TRUE(WaitForProcessProbeReport(mReport).found);
    DWORD session = 0;
    EXPECT_TRUE(StandIn::ReadProcessSession(start.info.dwProcessId, session));
    EXPECT_EQ(session, 7u);
    EXPECT_TRUE(TerminateProcess(start.info.hProcess, 0));
}

TEST_F(CreateProcessTest, RefusesWhatItCannotHonour)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // CreateProcessW takes a writable command line, so an array is used rather than a literal.
    WCHAR line[] = u"p";
    // A non-null environment block and the suspended flag are each refused with
    // ERROR_CALL_NOT_IMPLEMENTED; a null PROCESS_INFORMATION gives ERROR_INVALID_PARAMETER.
    WCHAR environment[] = u"A=b\0";
    EXPECT_FALSE(CreateProcessW(kProbe.c_str(), line, nullptr, nullptr, FALSE, 0, environment, nullptr, &startup,
                                &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_FALSE(CreateProcessW(kProbe.c_str(), line, nullptr, nullptr, FALSE, 0x00000004 /* suspended */,
                                nullptr, nullptr, &startup, &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_FALSE(CreateProcessW(kProbe.c_str(), line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
