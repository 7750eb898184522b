// System queries in Qt types: shell folders as Qt-side paths, memory figures,
// the process id, and BasicQt's forwarders to them.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "../Sources/BasicQtSystem.h"
#include "EncodingTestSupport.h"
#include "GBQCSystem.h"
#include "StartupShortcut.h"
#include "TestChild.h"
#include "TestSandbox.h"

namespace {

class SystemQueries : public ::testing::Test {
protected:
    SystemQueries() : mLogon("STANDIN_LOGON", "alice"), mDriveC(QString::fromStdString(TestSandboxRoot()) + "/drive_c") {}

    ScopedEnvironment mLogon;
    const QString mDriveC;
};

TEST_F(SystemQueries, FoldersAreTheShellsFoldersAsPosixPaths)
{
    const struct {
        QString (*query)();
        QString (*forwarder)();
        const char* below;
    } cases[] = {
        {&GBQCSystem::GetApplicationsFolder, &BasicQtSystem::GetApplicationsFolder, "/Program Files"},
        {&GBQCSystem::GetOSFolder, &BasicQtSystem::GetOSFolder, "/Windows"},
        {&GBQCSystem::GetSystemFolder, &BasicQtSystem::GetSystemFolder, "/Windows/System32"},
        {&GBQCSystem::GetFontsFolder, &BasicQtSystem::GetFontsFolder, "/Windows/Fonts"},
        {&GBQCSystem::GetAppDataPath, &BasicQtSystem::GetAppDataPath, "/Users/alice/AppData/Roaming"},
        {&GBQCSystem::GetCommonAppDataPath, &BasicQtSystem::GetCommonAppDataPath, "/ProgramData"},
        {&GBQCSystem::GetMyDocumentsPath, &BasicQtSystem::GetMyDocumentsPath, "/Users/alice/Documents"},
        {&Quorvel::getStartupFolderPath, &Quorvel::getStartupFolderPath,
         "/Users/alice/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Startup"},
    };
    for (const auto& c : cases) {
        const QString expected = mDriveC + c.below;
        EXPECT_EQ(c.query(), expected);
        EXPECT_EQ(c.forwarder(), expected);
        EXPECT_TRUE(QFileInfo(expected).isDir()) << c.below;
    }
    EXPECT_EQ(GBQCSystem::GetWindowsSpecialFolder(CSIDL_PROFILE), mDriveC + "/Users/alice");
    EXPECT_EQ(BasicQtSystem::GetWindowsSpecialFolder(CSIDL_LOCAL_APPDATA),
              mDriveC + "/Users/alice/AppData/Local");
}

TEST_F(SystemQueries, AnUnknownFolderIsAnEmptyText)
{
    for (const int csidl : {0x3F, -1, 0x7FFF}) {
        const QString folder = GBQCSystem::GetWindowsSpecialFolder(csidl);
        EXPECT_TRUE(folder.isEmpty()) << csidl;
        EXPECT_FALSE(folder.isNull()) << csidl;
    }
}

// A logon name long enough to push the documents folder past MAX_PATH makes
// the shell fail: the documents and Startup folders are then null texts,
// any other query an empty one.
TEST_F(SystemQueries, AFailedShellCallGivesNullDocumentsAndStartupFolders)
{
    const std::string result = RunInChild([] {
        setenv("STANDIN_LOGON", std::string(250, 'l').c_str(), 1);
        const QString documents = GBQCSystem::GetMyDocumentsPath();
        const QString forwarded = BasicQtSystem::GetMyDocumentsPath();
        const QString startup = Quorvel::getStartupFolderPath();
        const QString special = GBQCSystem::GetWindowsSpecialFolder(CSIDL_PERSONAL);
        const QString appData = GBQCSystem::GetAppDataPath();
        std::string text;
        for (const QString& s : {documents, forwarded, startup, special, appData})
            text += s.isNull() ? "null " : s.isEmpty() ? "empty " : "path ";
        return text;
    });
    EXPECT_EQ(result, "null null null empty empty ");
}

// The "Vm..." figures of /proc/self/status in bytes.
std::map<std::string, quint64> Status()
{
    std::map<std::string, quint64> fields;
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        quint64 kilobytes = 0;
        if (words >> name >> kilobytes)
            fields[name.substr(0, name.size() - 1)] = kilobytes * 1024;
    }
    return fields;
}

TEST_F(SystemQueries, MemoryFiguresAreThoseOfProcSelfStatus)
{
    const quint64 slack = 2 * 1024 * 1024;
    for (auto query : {&GBQCSystem::GetMemoryInfo, &BasicQtSystem::GetMemoryInfo}) {
        quint64 workingSet = 1, pageFile = 1;
        auto before = Status();
        query(workingSet, pageFile);
        auto after = Status();
        EXPECT_GE(workingSet + slack, std::min(before["VmRSS"], after["VmRSS"]));
        EXPECT_LE(workingSet, std::max(before["VmRSS"], after["VmRSS"]) + slack);
        EXPECT_GE(pageFile + slack, before["VmData"] + before["VmStk"]);
        EXPECT_LE(pageFile, after["VmData"] + after["VmStk"] + slack);
        EXPECT_GT(workingSet, 0u);
    }
}

TEST_F(SystemQueries, ProcessIdAndWow64)
{
    EXPECT_EQ(GBQCSystem::GetPid(), qint64(getpid()));
    EXPECT_EQ(BasicQtSystem::GetPid(), qint64(getpid()));
    EXPECT_FALSE(GBQCSystem::Supports64bit()) << "processes here are always native";
    EXPECT_FALSE(BasicQtSystem::Supports64bit());
}

}  // namespace
