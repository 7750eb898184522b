// The system folder and searching folders for a file.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileTestSupport.h"

using namespace FileTests;

namespace {

// Removes the sandbox's Windows folder first, so the checks below show that asking for the system
// folder creates it on disk.
TEST(SystemDirectory, IsTheShellsSystemFolderMadeWhenMissing)
{
    WCHAR shell[MAX_PATH];
    // The shell's answer is read before the folder is removed, so it names the path without
    // depending on the folder existing.
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_SYSTEM, nullptr, SHGFP_TYPE_CURRENT, shell), S_OK);
    std::filesystem::remove_all(CPosix("Windows"));

    WCHAR folder[MAX_PATH];
    // The return value is the length in characters without the terminator, which is why it can
    // bound the u16string below.
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    EXPECT_EQ(std::u16string(folder, length), u"C:\\Windows\\System32");
    EXPECT_EQ(std::u16string(folder), std::u16string(shell));
    EXPECT_TRUE(std::filesystem::is_directory(CPosix("Windows/System32")));

    // Too small, by one and entirely: the size needed, terminator included.
    EXPECT_EQ(GetSystemDirectoryW(folder, length), length + 1);
    // A null buffer of size zero is treated like any other buffer that is too small.
    EXPECT_EQ(GetSystemDirectoryW(nullptr, 0), length + 1);
    // A buffer exactly one larger than the text fits it, and the result drops back to the length
    // without the terminator.
    EXPECT_EQ(GetSystemDirectoryW(folder, length + 1), length);
}

class FolderSearch : public ::testing::Test {
protected:
    // In "second", cmd.exe.d and tool.exe are folders, while "first" holds a real tool.exe. The
    // cases below rely on this to show that a folder never counts as a match.
    void SetUp() override
    {
        std::filesystem::create_directories(CPosix("first"));
        std::filesystem::create_directories(CPosix("second/cmd.exe.d"));
        std::filesystem::create_directories(CPosix("second/tool.exe"));
        WriteText(CPosix("second/cmd.exe"), "x");
        WriteText(CPosix("second/readme"), "x");
        WriteText(CPosix("first/tool.exe"), "x");
    }

    // The path found, or the error prefixed by "error ".
    static std::u16string Search(const char16_t* folders, const char16_t* name,
                                 const char16_t* extension)
    {
        WCHAR buffer[MAX_PATH];
        LPWSTR leaf = nullptr;
        // Clears the last error so a failure code seen below comes from this call and not from an
        // earlier one.
        SetLastError(0);
        const DWORD length = SearchPathW(folders, name, extension, MAX_PATH, buffer, &leaf);
        if (length == 0)
            return u"error " + StandIn::ToUtf16(std::to_string(GetLastError()));
        // The leaf pointer must point at the text after the last backslash of the returned path.
        EXPECT_EQ(std::u16string(leaf), std::u16string(buffer).substr(std::u16string(buffer).rfind(u'\\') + 1));
        // Only the returned length is taken, not the whole MAX_PATH buffer.
        return std::u16string(buffer, length);
    }
};

TEST_F(FolderSearch, FindsFilesInTheFoldersInOrder)
{
    const struct {
        const char16_t* folders;
        const char16_t* name;
        const char16_t* extension;
        const char16_t* found;
    } cases[] = {
        {u"C:\\first;C:\\second", u"cmd", u".exe", u"C:\\second\\cmd.exe"},
        {u"C:\\second\\", u"CMD", u".exe", u"C:\\second\\CMD.exe"},
        {u"C:\\first;C:\\second", u"cmd.exe", u".com", u"C:\\second\\cmd.exe"},
        {u"C:\\first;C:\\second", u"cmd", nullptr, u"error 2"},
        {u"C:\\second;C:\\first", u"tool", u".exe", u"C:\\first\\tool.exe"},
        {u";;C:/second;", u"readme", u".txt", u"error 2"},
        {u"C:\\second", u"readme", nullptr, u"C:\\second\\readme"},
        {u"C:\\second", u"cmd.exe.d", nullptr, u"error 2"},
        {u"C:\\missing;C:\\second", u"cmd", u".exe", u"C:\\second\\cmd.exe"},
        {u"C:\\first", u"C:\\second\\cmd", u".exe", u"C:\\second\\cmd.exe"},
        {u"C:\\first", u"C:/first/../second//cmd", u".exe", u"C:\\second\\cmd.exe"},
        {u"C:\\first", u"", u".exe", u"error 87"},
        {nullptr, u"cmd", u".exe", u"error 120"},
    };
    // The cases cover these rules. The name is kept in the case it was given, and an extension is
    // added only when the name has none. A folder with a matching name, like second's tool.exe, is
    // passed over, and a missing folder is skipped. A name with a drive ignores the folder list
    // and comes back normalized. An empty name and a null folder list give their own error codes,
    // and error 2 means nothing matched.
    for (const auto& c : cases)
        EXPECT_EQ(StandIn::ToUtf8(Search(c.folders, c.name, c.extension)), StandIn::ToUtf8(c.found))
            << StandIn::ToUtf8(c.folders ? c.folders : u"(null)") << " " << StandIn::ToUtf8(c.name);
}

TEST_F(FolderSearch, RelativeFoldersStartAtTheCurrentFolder)
{
    // Changes the process's current folder to "first", so ".." and "." in the folder list resolve
    // against it.
    ASSERT_EQ(chdir(CPosix("first").c_str()), 0);
    EXPECT_EQ(StandIn::ToUtf8(Search(u"..\\second;.", u"cmd", u".exe")),
              StandIn::ToUtf8(u"C:\\second\\cmd.exe"));
    EXPECT_EQ(StandIn::ToUtf8(Search(u"..\\second;.", u"tool", u".exe")),
              StandIn::ToUtf8(u"C:\\first\\tool.exe"));
}

TEST_F(FolderSearch, ABufferTooSmallGetsTheSizeNeeded)
{
    const std::u16string expected = u"C:\\second\\cmd.exe";
    WCHAR buffer[MAX_PATH];
    // A buffer of exactly the text's length is one short. The call answers the size needed with
    // the terminator, 17 + 1 = 18.
    EXPECT_EQ(SearchPathW(u"C:\\second", u"cmd", u".exe", DWORD(expected.size()), buffer, nullptr),
              DWORD(expected.size() + 1));
    // One more character fits the whole path. The result is then the length alone, and the buffer
    // holds the full text.
    EXPECT_EQ(SearchPathW(u"C:\\second", u"cmd", u".exe", DWORD(expected.size() + 1), buffer, nullptr),
              DWORD(expected.size()));
    EXPECT_EQ(std::u16string(buffer), expected);
}

}  // namespace
