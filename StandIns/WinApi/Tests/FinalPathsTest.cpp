// GetFinalPathNameByHandleW: the path of the file a handle reaches, every
// link on the way followed, and the opens of links that cannot be followed.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "FileTestSupport.h"

namespace {

using namespace FileTests;

class FinalPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(CPosix("final"));
        std::filesystem::create_directories(CPosix("final/sub"));
        WriteText(CPosix("final/sub/real.txt"), "x");
    }
};

// The final path of what an open of `below` reaches, or "<error N>".
std::u16string FinalPathOf(const std::string& below, DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)
{
    const HANDLE file = Open(CPath(below), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (file == INVALID_HANDLE_VALUE)
        return u"<error " + StandIn::ToUtf16(std::to_string(GetLastError())) + u">";
    WCHAR buffer[1024];
    const DWORD length = GetFinalPathNameByHandleW(file, buffer, 1024, flags);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (length == 0)
        return u"<error " + StandIn::ToUtf16(std::to_string(error)) + u">";
    EXPECT_LT(length, 1024u);
    EXPECT_EQ(buffer[length], 0);
    return std::u16string(buffer, length);
}

}  // namespace

TEST_F(FinalPaths, EveryLinkOnTheWayIsFollowed)
{
    std::filesystem::create_symlink("sub/real.txt", CPosix("final/beside.txt"));
    std::filesystem::create_symlink("beside.txt", CPosix("final/chain.txt"));
    std::filesystem::create_symlink(CPosix("final/sub"), CPosix("final/folder"));
    const std::u16string real = u"\\\\?\\" + CPath("final/sub/real.txt");
    const std::pair<const char*, std::u16string> cases[] = {
        {"final/sub/real.txt", real},
        {"final/beside.txt", real},
        {"final/chain.txt", real},
        {"final/folder/real.txt", real},
        {"final/folder", u"\\\\?\\" + CPath("final/sub")},
        {"final/sub", u"\\\\?\\" + CPath("final/sub")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FinalPathOf(c.first), c.second) << c.first;
        EXPECT_EQ(FinalPathOf(c.first, FILE_NAME_OPENED | VOLUME_NAME_DOS), c.second) << c.first;
    }
}

TEST_F(FinalPaths, LinksThatCannotBeFollowedFailTheOpen)
{
    std::filesystem::create_symlink("missing.txt", CPosix("final/dangling.txt"));
    std::filesystem::create_symlink("dangling.txt", CPosix("final/toDangling.txt"));
    std::filesystem::create_symlink("self.txt", CPosix("final/self.txt"));
    std::filesystem::create_symlink("b.txt", CPosix("final/a.txt"));
    std::filesystem::create_symlink("a.txt", CPosix("final/b.txt"));
    const std::pair<const char*, std::u16string> cases[] = {
        {"final/dangling.txt", u"<error 2>"},
        {"final/toDangling.txt", u"<error 2>"},
        {"final/self.txt", u"<error 1921>"},
        {"final/a.txt", u"<error 1921>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FinalPathOf(c.first), c.second) << c.first;
}

TEST_F(FinalPaths, ABufferTooSmallGetsTheSizeNeededAndOtherVolumeNamesAreNotOffered)
{
    const HANDLE file = Open(CPath("final/sub/real.txt"), GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::u16string real = u"\\\\?\\" + CPath("final/sub/real.txt");
    WCHAR small[4] = {u'a', u'b', u'c', u'd'};
    EXPECT_EQ(GetFinalPathNameByHandleW(file, small, 4, VOLUME_NAME_DOS), DWORD(real.size() + 1));
    EXPECT_EQ(GetFinalPathNameByHandleW(file, nullptr, 0, VOLUME_NAME_DOS), DWORD(real.size() + 1));
    std::vector<WCHAR> exact(real.size() + 1);
    EXPECT_EQ(GetFinalPathNameByHandleW(file, exact.data(), DWORD(exact.size()), VOLUME_NAME_DOS),
              DWORD(real.size()));
    EXPECT_EQ(std::u16string(exact.data()), real);
    EXPECT_EQ(GetFinalPathNameByHandleW(file, exact.data(), DWORD(exact.size()), VOLUME_NAME_NT), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    CloseHandle(file);
    EXPECT_EQ(GetFinalPathNameByHandleW(file, exact.data(), DWORD(exact.size()), VOLUME_NAME_DOS), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}
