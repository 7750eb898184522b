// File copies: results, data, kept attributes and times, share modes.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileTestSupport.h"

namespace {

using namespace FileTests;

class FileCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(CPosix("cp/folder"));
        WriteText(CPosix("cp/a.txt"), "alpha");
        WriteText(CPosix("cp/old.txt"), "old content");
    }
};

TEST_F(FileCopies, ResultsAndErrors)
{
    const struct {
        const char* from;
        const char* to;
        BOOL failIfExists;
        DWORD error;  // 0: copied
    } cases[] = {
        {"cp/a.txt", "cp/new.txt", TRUE, 0},
        {"cp/a.txt", "cp/old.txt", TRUE, ERROR_FILE_EXISTS},
        {"cp/missing.txt", "cp/x.txt", FALSE, ERROR_FILE_NOT_FOUND},
        {"cp/none/a.txt", "cp/x.txt", FALSE, ERROR_PATH_NOT_FOUND},
        {"cp/a.txt", "cp/none/x.txt", FALSE, ERROR_PATH_NOT_FOUND},
        {"cp/folder", "cp/x.txt", FALSE, ERROR_ACCESS_DENIED},
        {"cp/a.txt", "cp/folder", FALSE, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CopyFileW(CPath(c.from).c_str(), CPath(c.to).c_str(), c.failIfExists),
                  c.error == 0 ? TRUE : FALSE)
            << c.from << " -> " << c.to;
        if (c.error != 0) {
            EXPECT_EQ(GetLastError(), c.error) << c.from << " -> " << c.to;
        }
    }
    EXPECT_EQ(ReadText(CPosix("cp/new.txt")), "alpha");
    EXPECT_EQ(ReadText(CPosix("cp/old.txt")), "old content");
    EXPECT_FALSE(PosixExists(CPosix("cp/x.txt")));
    // Replacing is allowed without failIfExists; the old content goes whole.
    EXPECT_TRUE(CopyFileW(CPath("cp/a.txt").c_str(), CPath("cp/old.txt").c_str(), FALSE));
    EXPECT_EQ(ReadText(CPosix("cp/old.txt")), "alpha");
}

TEST_F(FileCopies, KeepsAttributesAndLastWriteTimeNotCreationTime)
{
    const std::u16string source = CPath("cp/a.txt");
    const HANDLE file = Open(source, GENERIC_WRITE, 0);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const FILETIME created = Ft(129119988307770000ull);  // 2010-03-02 10:20:30.777
    const FILETIME written = Ft(129868128000000000ull);  // 2012-07-15 08:00:00
    ASSERT_TRUE(SetFileTime(file, &created, nullptr, &written));
    CloseHandle(file);
    ASSERT_TRUE(SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

    const std::u16string copy = CPath("cp/copy.txt");
    ASSERT_TRUE(CopyFileW(source.c_str(), copy.c_str(), TRUE));
    EXPECT_EQ(ReadText(CPosix("cp/copy.txt")), "alpha");
    EXPECT_EQ(GetFileAttributesW(copy.c_str()), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(copy.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(Ticks(found.ftLastWriteTime), Ticks(written));
    EXPECT_NE(Ticks(found.ftCreationTime), Ticks(created));
    // The read-only copy cannot be replaced.
    EXPECT_FALSE(CopyFileW(CPath("cp/old.txt").c_str(), copy.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadText(CPosix("cp/copy.txt")), "alpha");
}

TEST_F(FileCopies, ShareModesOfOtherProcessesAreHonoured)
{
    FileHolder other;
    ASSERT_TRUE(other.Running());
    // A source opened without read sharing cannot be read for the copy.
    ASSERT_EQ(other.Open(1, GENERIC_READ, 0, OPEN_EXISTING, CPath("cp/a.txt")).result, 1u);
    EXPECT_FALSE(CopyFileW(CPath("cp/a.txt").c_str(), CPath("cp/b.txt").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(PosixExists(CPosix("cp/b.txt")));
    other.Close(1);
    // A destination open elsewhere cannot be replaced.
    ASSERT_EQ(other.Open(1, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, CPath("cp/old.txt")).result, 1u);
    EXPECT_FALSE(CopyFileW(CPath("cp/a.txt").c_str(), CPath("cp/old.txt").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadText(CPosix("cp/old.txt")), "old content");
    other.Close(1);
    // A file copied onto itself is refused and stays whole.
    EXPECT_FALSE(CopyFileW(CPath("cp/a.txt").c_str(), CPath("cp/a.txt").c_str(), FALSE));
    EXPECT_EQ(ReadText(CPosix("cp/a.txt")), "alpha");
}

}  // namespace
