// File copies: results, data, kept attributes and times, share modes.
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "TestLimits.h"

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

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FileCopies, ACopyThatRunsOutOfRoomLeavesTheDestinationAsItWas)
{
    WriteText(CPosix("cp/big.bin"), std::string(200 * 1024, 'b'));
    const struct {
        const char* to;
        BOOL failIfExists;
        const char* before;  // null: no destination before the copy
    } cases[] = {
        {"cp/old.txt", FALSE, "old content"},
        {"cp/fresh.txt", TRUE, nullptr},
        {"cp/fresh.txt", FALSE, nullptr},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> namesBefore = NamesIn(CPosix("cp"));
        {
            const FileSizeLimit limit(64 * 1024);
            EXPECT_FALSE(CopyFileW(CPath("cp/big.bin").c_str(), CPath(c.to).c_str(), c.failIfExists)) << c.to;
        }
        if (c.before) {
            EXPECT_EQ(ReadText(CPosix(c.to)), c.before) << c.to;
        } else {
            EXPECT_FALSE(PosixExists(CPosix(c.to))) << c.to;
        }
        EXPECT_EQ(NamesIn(CPosix("cp")), namesBefore) << "nothing of the failed copy stays: " << c.to;
    }
    // With room again the same copy replaces the destination whole.
    ASSERT_TRUE(CopyFileW(CPath("cp/big.bin").c_str(), CPath("cp/old.txt").c_str(), FALSE));
    EXPECT_EQ(ReadText(CPosix("cp/old.txt")), std::string(200 * 1024, 'b'));
}

TEST_F(FileCopies, AReplacedDestinationKeepsItsCreationTimeAndLeavesNoKeptAttributesBehind)
{
    const std::u16string destination = CPath("cp/old.txt");
    const FILETIME created = Ft(129119988307770000ull);  // 2010-03-02 10:20:30.777
    const HANDLE file = Open(destination, GENERIC_WRITE, 0);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(file, &created, nullptr, nullptr));
    CloseHandle(file);
    ASSERT_TRUE(SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
    struct stat old;
    ASSERT_EQ(stat(CPosix("cp/old.txt").c_str(), &old), 0);
    const auto device = (static_cast<unsigned long long>(major(old.st_dev)) << 32) | minor(old.st_dev);
    char entry[64];
    std::snprintf(entry, sizeof entry, "%llx-%llx", device, static_cast<unsigned long long>(old.st_ino));
    const std::string keptEntry = StandIn::Root() + "/attributes/" + entry;
    ASSERT_TRUE(PosixExists(keptEntry));

    ASSERT_TRUE(CopyFileW(CPath("cp/a.txt").c_str(), destination.c_str(), FALSE));
    EXPECT_EQ(ReadText(CPosix("cp/old.txt")), "alpha");
    EXPECT_EQ(GetFileAttributesW(destination.c_str()), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(destination.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(Ticks(found.ftCreationTime), Ticks(created));
    struct stat now;
    ASSERT_EQ(stat(CPosix("cp/old.txt").c_str(), &now), 0);
    if (now.st_ino != old.st_ino) {
        EXPECT_FALSE(PosixExists(keptEntry)) << "the replaced file's entry is forgotten";
    }
}

}  // namespace
