// Special folders by id, their overrides and the path rule of the facade.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileSystemTestSupport.h"
#include "GException.h"
#include "GUnicodeEncoding.h"
#include "TestChild.h"
#include "TestSandbox.h"

namespace {

using SpecialPaths = FileSystemTest;

std::string ExecutablePosixPath()
{
    char buffer[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return std::string(buffer, size_t(length > 0 ? length : 0));
}

// The logon name the user folders are named after.
std::string User()
{
    setenv("STANDIN_LOGON", "tester", 1);
    return "tester";
}

TEST_F(SpecialPaths, WindowsFoldersLieOnDriveCAsOnWindows7)
{
    const std::string roaming = "C:/Users/" + User() + "/AppData/Roaming";
    const struct {
        int32_t id;
        std::string expected;
    } table[] = {
        {-1, "C:/Windows"},
        {-2, "C:/Users/" + User() + "/AppData/Local/Temp"},
        {-3, "C:/ProgramData"},
        {-4, roaming},
        {-7, "C:/Windows/System32"},
        {-8, roaming},
        {33, "C:/ProgramData/Quorvel Prefs Folder"},
        {35, roaming + "/Quorvel Prefs Folder"},
        {53, roaming + "/Quorvel"},
    };
    for (const auto& row : table) {
        const GPathName path = GFileSystem::GetSpecialPath(row.id);
        EXPECT_TRUE(path == GPathName(row.expected.c_str()))
            << row.id << ": " << Portable8(path);
    }
}

TEST_F(SpecialPaths, ProgramAndModuleAreTheRunningExecutable)
{
    const GPathName expected(("Z:" + ExecutablePosixPath()).c_str());
    EXPECT_TRUE(GFileSystem::GetSpecialPath(-5) == expected)
        << Portable8(GFileSystem::GetSpecialPath(-5));
    // No module handle was set: the framework is linked into the program.
    EXPECT_TRUE(GFileSystem::GetSpecialPath(-6) == expected);
    GPathName resources = expected.GetBranch();
    resources /= GPathName("Resources");
    EXPECT_TRUE(GFileSystem::GetSpecialPath(11) == resources);
    GPathName lng = resources;
    lng /= GPathName("lng");
    EXPECT_TRUE(GFileSystem::GetSpecialPath(22) == lng);
}

TEST_F(SpecialPaths, TemporaryFolderIsPrivateToTheUser)
{
    const GPathName temp = GFileSystem::GetSpecialPath(-2);
    struct stat info;
    ASSERT_EQ(stat(Posix(temp).c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    GPathName debug = temp;
    debug /= GPathName("QuorvelDebug");
    EXPECT_TRUE(GFileSystem::GetDebugFolder() == debug);
    EXPECT_FALSE(GFileSystem::FolderExists(debug));  // named, not made
}

TEST_F(SpecialPaths, ResourceSubfoldersFollowAnOverrideOf11)
{
    GFileSystem::AddSpecialPath(11, GPathName("D:/Res"));
    const struct {
        int32_t id;
        const char* expected;
    } table[] = {{7, "D:/Res/CMap"}, {21, "D:/Res/FontMetrics"}, {22, "D:/Res/lng"},
                 {23, "D:/Res/ICC"}, {52, "D:/Res/xml"},         {54, "D:/Res/Artwork"}};
    for (const auto& row : table)
        EXPECT_TRUE(GFileSystem::GetSpecialPath(row.id) == GPathName(row.expected))
            << row.id << ": " << Portable8(GFileSystem::GetSpecialPath(row.id));
}

TEST_F(SpecialPaths, PreferenceFoldersIgnoreOverridesOfTheirBases)
{
    GFileSystem::AddSpecialPath(-3, GPathName("D:/Common"));
    GFileSystem::AddSpecialPath(-4, GPathName("D:/User"));
    GFileSystem::AddSpecialPath(-8, GPathName("D:/Data"));
    EXPECT_TRUE(GFileSystem::GetSpecialPath(33) ==
                GPathName("C:/ProgramData/Quorvel Prefs Folder"));
    EXPECT_FALSE(GFileSystem::GetSpecialPath(35).StartsWith(GPathName("D:/User")));
    EXPECT_TRUE(GFileSystem::GetSpecialPath(53) == GPathName("D:/Data/Quorvel"));
}

TEST_F(SpecialPaths, RegisteredPathsAreCopiesAndCanBeReplacedAndForgotten)
{
    GFileSystem::AddSpecialPath(36, GPathName("C:/Plugin"));
    GPathName copy = GFileSystem::GetSpecialPath(36);
    copy /= GPathName("changed");
    EXPECT_TRUE(GFileSystem::GetSpecialPath(36) == GPathName("C:/Plugin"));
    GFileSystem::AddSpecialPath(22, GPathName("C:/Plugin/lng"));
    EXPECT_TRUE(GFileSystem::GetSpecialPath(22) == GPathName("C:/Plugin/lng"));
    GFileSystem::SetSpecialPathToDefault(22);
    EXPECT_FALSE(GFileSystem::GetSpecialPath(22) == GPathName("C:/Plugin/lng"));
    GFileSystem::RemoveSpecialPath(36);
    EXPECT_EQ(ThrownId([] { GFileSystem::GetSpecialPath(36); }), 40010);
}

TEST_F(SpecialPaths, AnIdWithoutAPathThrows40010)
{
    for (int32_t id : {0, 1, 36, 999, -9})
        EXPECT_EQ(ThrownId([id] { GFileSystem::GetSpecialPath(id); }), 40010) << id;
    GFileSystem::AddSpecialPath(999, GPathName("C:/x"));
    GFileSystem::RemoveAllSpecialPaths();
    EXPECT_EQ(ThrownId([] { GFileSystem::GetSpecialPath(999); }), 40010);
}

TEST_F(SpecialPaths, RelativePathsAreRefused)
{
    for (const char* relative : {"a/b", "/a", ""}) {
        const GPathName path(relative);
        EXPECT_EQ(ThrownId([&] { GFileSystem::FileExists(path); }), 40068) << relative;
        EXPECT_EQ(ThrownId([&] { GFileSystem::CreateFolder(path); }), 40068) << relative;
        EXPECT_FALSE(GFileSystem::TryFileExists(path)) << relative;
        EXPECT_FALSE(GFileSystem::TryFolderExists(path)) << relative;
        EXPECT_FALSE(GFileSystem::TryToRemoveFile(path)) << relative;
    }
    Write("C:/work/a.txt", "a");
    EXPECT_TRUE(GFileSystem::TryFileExists(GPathName("C:/work/a.txt")));
    EXPECT_TRUE(GFileSystem::TryToRemoveFile(GPathName("C:/work/a.txt")));
    EXPECT_FALSE(Exists("C:/work/a.txt"));
    // Removing nothing still succeeds: the Try form reports failures only.
    EXPECT_TRUE(GFileSystem::TryToRemoveFile(GPathName("C:/work/a.txt")));
}

}  // namespace

namespace {

// Enters folders below C:\deep until the current folder's Windows form is
// `units` long (250-byte names, then one of the length left); false when a
// step fails.
bool EnterFolderOfLength(size_t units)
{
    if (chdir(TestSandboxRoot().c_str()) != 0 || chdir("drive_c") != 0 ||
        (mkdir("deep", 0755) != 0 && errno != EEXIST) || chdir("deep") != 0)
        return false;
    size_t length = std::string("C:\\deep").size();
    while (length < units) {
        const size_t left = units - length - 1;
        const std::string name(left > 250 ? 250 : left, 'd');
        if (name.empty() || (mkdir(name.c_str(), 0755) != 0 && errno != EEXIST) || chdir(name.c_str()) != 0)
            return false;
        length += 1 + name.size();
    }
    return length == units;
}

}  // namespace

// The current folder is read whole at every length Windows names: one
// that needs the whole of the reading buffer is asked for again, not read
// from a buffer the system did not fill.
TEST_F(SpecialPaths, TheCurrentFolderIsReadWholeAtEveryLength)
{
    for (const size_t units : {size_t(300), size_t(32765), size_t(32766)}) {
        const std::string result = RunInChild([units] {
            if (!EnterFolderOfLength(units))
                return std::string("no folder");
            try {
                const GPathName folder = GFileSystem::GetCurrentFolder();
                const GString native = folder.GetNativePathString();
                const GBuffer wide = native.GetBuffer(GUnicodeEncoding::GetInstance());
                const std::u16string text(reinterpret_cast<const char16_t*>(wide.GetPtr()), size_t(wide.GetLength() / 2));
                const bool allLetters = text.find(u'\0') == std::u16string::npos;
                return std::to_string(text.size()) + (allLetters ? " named" : " with zeros");
            } catch (const GException& e) {
                return "error " + std::to_string(e.GetExceptionID());
            }
        });
        EXPECT_EQ(result, std::to_string(units) + " named") << units;
    }
}
