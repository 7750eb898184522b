// The start-up shortcut, written through the stand-in's shell links and read
// back through IShellLinkW.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fstream>
#include <string>

#include "EncodingTestSupport.h"
#include "StandIn.h"
#include "StartupShortcut.h"
#include "TestSandbox.h"

namespace {

// What a shortcut file says, read back through the shell's own interfaces.
struct Shortcut {
    std::u16string path, arguments, description, icon, folder;
    int iconIndex = -1;
    int show = -1;
};

std::u16string Text(const WCHAR* text)
{
    return std::u16string(text);
}

bool ReadShortcut(const QString& file, Shortcut& shortcut)
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return false;
    IShellLinkW* link = nullptr;
    IPersistFile* persist = nullptr;
    bool read = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkW, reinterpret_cast<void**>(&link))) &&
                SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
                persist->Load(StandIn::ToWindowsPath(file.toStdString()).c_str(), STGM_READ) == S_OK;
    if (read) {
        WCHAR text[1024];
        link->GetPath(text, 1024, nullptr, 0);
        shortcut.path = Text(text);
        link->GetArguments(text, 1024);
        shortcut.arguments = Text(text);
        link->GetDescription(text, 1024);
        shortcut.description = Text(text);
        link->GetIconLocation(text, 1024, &shortcut.iconIndex);
        shortcut.icon = Text(text);
        link->GetWorkingDirectory(text, 1024);
        shortcut.folder = Text(text);
        link->GetShowCmd(&shortcut.show);
    }
    if (persist)
        persist->Release();
    if (link)
        link->Release();
    CoUninitialize();
    return read;
}

std::string Utf8(const std::u16string& text)
{
    return StandIn::ToUtf8(text);
}

class StartupShortcut : public ::testing::Test {
protected:
    StartupShortcut() : mLogon("STANDIN_LOGON", "alice") {}

    void SetUp() override
    {
        WCHAR system[MAX_PATH];
        ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
        std::string folder;
        ASSERT_TRUE(StandIn::ToPosixPath(system, folder));
        mInterpreter = QString::fromStdString(folder + "/cmd.exe");
        std::ofstream(mInterpreter.toStdString()) << "MZ";
        mStartup = Quorvel::getStartupFolderPath();
        ASSERT_FALSE(mStartup.isEmpty());
    }

    QString mInterpreter;
    QString mStartup;

private:
    ScopedEnvironment mLogon;
};

TEST_F(StartupShortcut, RunsTheProgramThroughTheInterpreterMinimised)
{
    const QString file = mStartup + "/App.lnk";
    ASSERT_TRUE(Quorvel::createStartupShortcut("App", "C:/Tools", file));
    Shortcut shortcut;
    ASSERT_TRUE(ReadShortcut(file, shortcut));
    EXPECT_EQ(Utf8(shortcut.path), "C:\\Windows\\System32\\cmd.exe");
    EXPECT_EQ(Utf8(shortcut.arguments), "/C cd C:\\Tools && start App.exe");
    EXPECT_EQ(Utf8(shortcut.description), "App");
    EXPECT_EQ(Utf8(shortcut.icon), "C:\\Tools\\App.exe");
    EXPECT_EQ(shortcut.iconIndex, 0);
    EXPECT_EQ(shortcut.show, SW_SHOWMINNOACTIVE);
    EXPECT_EQ(Utf8(shortcut.folder), "C:\\Tools");
}

TEST_F(StartupShortcut, ArgumentsOutsidePlainNamesAreQuoted)
{
    const QString driveC = QString::fromStdString(TestSandboxRoot()) + "/drive_c";
    const struct {
        QString name;
        QString folder;
        const char* arguments;
        const char* icon;
    } cases[] = {
        {"App", "C:/My Tools", "/C cd \"C:\\My Tools\" && start App.exe", "C:\\My Tools\\App.exe"},
        {"My App", "C:/Tools", "/C cd C:\\Tools && start \"\" \"My App.exe\"", "C:\\Tools\\My App.exe"},
        {"App", "C:/A&calc", "/C cd \"C:\\A&calc\" && start App.exe", "C:\\A&calc\\App.exe"},
        {"x&calc", "C:/Tools", "/C cd C:\\Tools && start \"\" \"x&calc.exe\"", "C:\\Tools\\x&calc.exe"},
        // A Qt-side path crosses in its Windows form.
        {"App", driveC + "/Prüf_1.2-x", "/C cd C:\\Prüf_1.2-x && start App.exe", "C:\\Prüf_1.2-x\\App.exe"},
    };
    for (const auto& c : cases) {
        const QString file = mStartup + "/case.lnk";
        QFile::remove(file);
        ASSERT_TRUE(Quorvel::createStartupShortcut(c.name, c.folder, file)) << c.arguments;
        Shortcut shortcut;
        ASSERT_TRUE(ReadShortcut(file, shortcut));
        EXPECT_EQ(Utf8(shortcut.arguments), c.arguments);
        EXPECT_EQ(Utf8(shortcut.icon), c.icon);
    }
}

TEST_F(StartupShortcut, DoubleQuotesAndPercentSignsAreRefused)
{
    const struct {
        QString name;
        QString folder;
    } cases[] = {
        {"App", "C:/100%Tools"},
        {"App", "C:/%windir%"},
        {"App", "C:/A\" & calc & \""},
        {"A%PATH%", "C:/Tools"},
        {"A\" & calc", "C:/Tools"},
    };
    const QString file = mStartup + "/refused.lnk";
    for (const auto& c : cases) {
        EXPECT_FALSE(Quorvel::createStartupShortcut(c.name, c.folder, file)) << c.folder.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

TEST_F(StartupShortcut, NothingIsWrittenWithoutTheInterpreter)
{
    ASSERT_TRUE(QFile::remove(mInterpreter));
    const QString file = mStartup + "/App.lnk";
    EXPECT_FALSE(Quorvel::createStartupShortcut("App", "C:/Tools", file));
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(StartupShortcut, AnUnwritableShortcutPathFails)
{
    EXPECT_FALSE(Quorvel::createStartupShortcut("App", "C:/Tools", mStartup + "/missing/App.lnk"));
}

}  // namespace
