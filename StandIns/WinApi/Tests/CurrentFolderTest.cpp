// Relative paths when the current folder cannot be named in a PATH_MAX
// buffer (deeper than 4,096 bytes) or no longer exists: they resolve in that
// folder or fail, never under another folder. Each case changes the current
// folder in a child process, so the test process keeps its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "FileTestSupport.h"
#include "TestChild.h"

namespace {

using namespace FileTests;

const std::string kLevelName(250, 'd');
// 20 levels are deeper than PATH_MAX; 140 give a path longer than any Windows
// path (32,767 units).
const int kDeep = 20;
const int kBeyondWindows = 140;

// The last error of a call that failed, or "ok".
std::string Outcome(bool succeeded)
{
    return succeeded ? std::string("ok") : std::to_string(GetLastError());
}

bool WriteHere(const char* name, const std::string& text)
{
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    return close(fd) == 0 && written;
}

// Enters C:\deep and `levels` levels of 250-byte names below it, one at a
// time (the whole path is longer than any one system call takes), and puts a
// keep.txt of its own there.
bool EnterDeepFolder(int levels)
{
    std::error_code error;
    std::filesystem::create_directories(CPosix("deep"), error);
    if (chdir(CPosix("deep").c_str()) != 0)
        return false;
    for (int level = 0; level < levels; ++level)
        if (mkdir(kLevelName.c_str(), 0755) != 0 || chdir(kLevelName.c_str()) != 0)
            return false;
    return WriteHere("keep.txt", "deep");
}

// Leaves what EnterDeepFolder made, so that the sandbox can go with it; the
// deep keep.txt must still be there.
std::string LeaveDeepFolder(int levels)
{
    const bool kept = access("keep.txt", F_OK) == 0;
    unlink("keep.txt");
    unlink("victim.txt");
    for (int level = 0; level < levels; ++level)
        if (chdir("..") != 0 || rmdir(kLevelName.c_str()) != 0)
            return " cleanup failed";
    return kept ? std::string() : " deep keep.txt gone";
}

// Enters C:\gone and removes it.
bool EnterRemovedFolder()
{
    const std::string gone = CPosix("gone");
    std::error_code error;
    std::filesystem::create_directories(gone, error);
    return chdir(gone.c_str()) == 0 && rmdir(gone.c_str()) == 0;
}

// A current folder a child enters, and how it leaves it; the text of
// anything that went wrong there.
struct Situation {
    const char* name;
    std::function<bool()> enter;
    std::function<std::string()> leave;
};

const Situation kDeeperThanPathMax{"deeper than PATH_MAX", [] { return EnterDeepFolder(kDeep); },
                                   [] { return LeaveDeepFolder(kDeep); }};
const Situation kBeyondWindowsPaths{"longer than any Windows path",
                                    [] { return EnterDeepFolder(kBeyondWindows); },
                                    [] { return LeaveDeepFolder(kBeyondWindows); }};
const Situation kRemoved{"removed after entering it", EnterRemovedFolder, [] { return std::string(); }};

// Acts on relative names the way a program would; each outcome in turn.
std::string UseRelativeNames()
{
    std::string report;
    const HANDLE file = CreateFileW(u"victim.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    report += "create=" + Outcome(file != INVALID_HANDLE_VALUE);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    WCHAR found[MAX_PATH];
    report += " search=" + Outcome(SearchPathW(u".", u"keep.txt", nullptr, MAX_PATH, found, nullptr) != 0);
    report += " delete=" + Outcome(DeleteFileW(u"keep.txt"));
    const HMODULE module = LoadLibraryW(u"probe_trunc");
    report += " load=" + Outcome(module != nullptr);
    report += " absolute=" + Outcome(GetFileAttributesW(u"C:\\keep.txt") != INVALID_FILE_ATTRIBUTES);
    return report;
}

TEST(UnreadableCurrentFolder, RelativeNamesNeverActUnderTheDriveRoot)
{
    std::filesystem::create_directories(StandIn::DriveCFolder());
    std::filesystem::copy_file(PROBE_MODULE, CPosix("probe_trunc.dll"));
    for (const Situation& c : {kDeeperThanPathMax, kBeyondWindowsPaths, kRemoved}) {
        SCOPED_TRACE(c.name);
        WriteText(CPosix("keep.txt"), "root");
        const std::string report = RunInChild([&] {
            if (!c.enter())
                return std::string("could not enter the folder");
            const std::string outcome = UseRelativeNames();
            return outcome + c.leave();
        });
        // The drive root is not the current folder: nothing there is touched,
        // and the current folder's own path is too long or gone (3). Absolute
        // paths need no current folder.
        EXPECT_EQ(report, "create=3 search=2 delete=3 load=126 absolute=ok");
        EXPECT_FALSE(PosixExists(CPosix("victim.txt")));
        EXPECT_EQ(ReadText(CPosix("keep.txt")), "root");
    }
}

// The current folder is read whole at any depth: its length is what a
// buffer needs, and a buffer of that size gets it.
TEST(UnreadableCurrentFolder, TheCurrentFolderIsReadAtAnyDepth)
{
    std::u16string expected = u"C:\\deep";
    for (int level = 0; level < kDeep; ++level)
        expected += u"\\" + StandIn::ToUtf16(kLevelName);
    const std::string report = RunInChild([&] {
        if (!EnterDeepFolder(kDeep))
            return std::string("could not enter the folder");
        std::u16string buffer(expected.size() + 1, u'?');
        const DWORD needed = GetCurrentDirectoryW(MAX_PATH, &buffer[0]);
        const DWORD length = GetCurrentDirectoryW(DWORD(buffer.size()), &buffer[0]);
        const bool same = length == expected.size() && buffer.compare(0, length, expected) == 0;
        return std::to_string(needed) + " " + std::to_string(length) + (same ? " same" : " other") +
               LeaveDeepFolder(kDeep);
    });
    EXPECT_EQ(report, std::to_string(expected.size() + 1) + " " + std::to_string(expected.size()) + " same");
}

// A folder removed while current, or one longer than any Windows path, has
// no Windows name: the size of none is asked for, and the call fails with 3.
TEST(UnreadableCurrentFolder, ACurrentFolderWithoutAWindowsNameHasNoName)
{
    for (const Situation& c : {kBeyondWindowsPaths, kRemoved}) {
        SCOPED_TRACE(c.name);
        const std::string report = RunInChild([&] {
            if (!c.enter())
                return std::string("could not enter the folder");
            std::u16string buffer(40000, u'?');
            SetLastError(0);
            const DWORD length = GetCurrentDirectoryW(DWORD(buffer.size()), &buffer[0]);
            return std::to_string(length) + " " + std::to_string(GetLastError()) + c.leave();
        });
        EXPECT_EQ(report, "0 3");
    }
}

}  // namespace
