// Dates, volumes, identity of files and programs, on real files.
#include <unistd.h>

#include "FileSystemTestSupport.h"
#include "GDateTime.h"

namespace {

using FileInformation = FileSystemTest;

// Compares the six calendar fields one by one, so a failure names the field that differs;
// milliseconds and time zone are not checked.
void ExpectDate(const GDateTime& date, int day, int month, int year, int hour, int minute,
                int second)
{
    EXPECT_EQ(date.GetDay(), day);
    EXPECT_EQ(date.GetMonth(), month);
    EXPECT_EQ(date.GetYear(), year);
    EXPECT_EQ(date.GetHour(), hour);
    EXPECT_EQ(date.GetMinute(), minute);
    EXPECT_EQ(date.GetSecond(), second);
}

// Sets both dates through GFileSystem and reads them back to the second, then checks the
// modification time through stat, bypassing GFileSystem's own reading.
TEST_F(FileInformation, DatesWrittenAreReadBackToTheSecond)
{
    Write("C:/work/d.txt", "d");
    const GPathName file("C:/work/d.txt");
    GDateTime written;
    // Set takes the day, month and year before the hour, minute and second, so this is 2 March
    // 2010; every Set in these tests passes true as its last argument.
    written.Set(2, 3, 2010, 10, 20, 30, true);
    GFileSystem::SetCreationDateTime(file, written);
    GDateTime modified;
    modified.Set(31, 12, 1999, 23, 59, 58, true);
    GFileSystem::SetModificationDateTime(file, modified);
    GDateTime read;
    // One GDateTime is reused for both reads, so the second Get must overwrite every field that
    // ExpectDate checks.
    GFileSystem::GetCreationDateTime(file, read);
    ExpectDate(read, 2, 3, 2010, 10, 20, 30);
    GFileSystem::GetModificationDateTime(file, read);
    ExpectDate(read, 31, 12, 1999, 23, 59, 58);
    // Independently: the POSIX modification time of 1999-12-31 23:59:58.777 UTC.
    struct stat info;
    ASSERT_EQ(stat(Posix("C:/work/d.txt").c_str(), &info), 0);
    // 946684800 is 2000-01-01 00:00:00 UTC in epoch seconds; two seconds earlier gives 946684798,
    // so the date passed with true was stored as UTC.
    EXPECT_EQ(info.st_mtim.tv_sec, 946684798);
    // Integer division keeps whole milliseconds, so any tv_nsec from 777000000 to 777999999
    // passes, although Set was given no fraction of a second.
    EXPECT_EQ(info.st_mtim.tv_nsec / 1000000, 777);
}

TEST_F(FileInformation, AFolderGetsItsModificationDate)
{
    const GPathName folder("C:/work/sub");
    // The folder must be new: CreateFolder returns false for a folder that already exists.
    ASSERT_TRUE(GFileSystem::CreateFolder(folder));
    GDateTime date;
    date.Set(15, 6, 2021, 8, 9, 10, true);
    GFileSystem::SetModificationDateTime(folder, date);
    GDateTime read;
    GFileSystem::GetModificationDateTime(folder, read);
    ExpectDate(read, 15, 6, 2021, 8, 9, 10);
}

// A missing file is reported by throwing, not by leaving the date unset; FAIL() is reached only
// when nothing is thrown, and any other exception type escapes and fails the test.
TEST_F(FileInformation, DatesOfAMissingFileRaiseTheSystemError)
{
    GDateTime date;
    try {
        GFileSystem::GetCreationDateTime(GPathName("C:/work/none.txt"), date);
        FAIL() << "no exception";
    } catch (const PWin32SystemException& e) {
        EXPECT_EQ(e.GetSystemErrorCode(), ERROR_FILE_NOT_FOUND);
    }
}

TEST_F(FileInformation, VolumeTypes)
{
    const std::string share = TestSandboxRoot() + "/servers/share";
    std::filesystem::create_directories(share);
    // The value maps drive N: to the share \\server\share and that share to the sandbox folder
    // after "=>"; passing 1 replaces a mapping left by an earlier test.
    setenv("STANDIN_NETDRIVES", ("N:=\\\\server\\share=>" + share).c_str(), 1);
    const struct {
        const char* path;
        PWin32FileSystemImp::VolumeType expected;
    } table[] = {
        {"C:/x", PWin32FileSystemImp::kFixedVolume},
        {"//server/share/x", PWin32FileSystemImp::kNetworkVolume},
        {"//server", PWin32FileSystemImp::kUnknownVolume},
        {"//server/", PWin32FileSystemImp::kUnknownVolume},
        {"N:/x", PWin32FileSystemImp::kNetworkVolume},
        {"Q:/x", PWin32FileSystemImp::kNoRootVolume},
    };
    // Rows: a UNC path needs both server and share to count as network, with or without a trailing
    // slash; a mapped letter is network and an unmapped letter has no root. Streaming row.path
    // names the failing row.
    for (const auto& row : table)
        EXPECT_EQ(GFileSystem::GetVolumeType(GPathName(row.path), false), row.expected)
            << row.path;
}

TEST_F(FileInformation, SameVolume)
{
    // Drive letters compare without regard to case, so C: and c: are one volume.
    EXPECT_TRUE(GFileSystem::IsOnSameVolume(GPathName("C:/a"), GPathName("c:/b")));
    EXPECT_FALSE(GFileSystem::IsOnSameVolume(GPathName("C:/a"), GPathName("Z:/b")));
}

TEST_F(FileInformation, NetworkFormOfAMappedDrive)
{
    const std::string share = TestSandboxRoot() + "/servers/sh";
    std::filesystem::create_directories(share);
    setenv("STANDIN_NETDRIVES", ("N:=\\\\srv\\sh=>" + share).c_str(), 1);
    GPathName unc;
    EXPECT_TRUE(GFileSystem::GetUNCPath(GPathName("N:/rest/file.txt"), unc));
    EXPECT_EQ(Portable8(unc), "//srv/sh/rest/file.txt");
    // A fixed drive has no universal name: the call returns false and still sets unc to the
    // unchanged input.
    EXPECT_FALSE(GFileSystem::GetUNCPath(GPathName("C:/work/x.txt"), unc));
    EXPECT_EQ(Portable8(unc), "C:/work/x.txt");
    // A path already in UNC form returns true and comes back unchanged.
    EXPECT_TRUE(GFileSystem::GetUNCPath(GPathName("//srv/sh/y"), unc));
    EXPECT_EQ(Portable8(unc), "//srv/sh/y");
}

TEST_F(FileInformation, SameFileOrFolder)
{
    Write("C:/work/a.txt", "same");
    Write("C:/work/b.txt", "same");
    // A POSIX hard link, so hard.txt and a.txt are one file under two names.
    ASSERT_EQ(link(Posix("C:/work/a.txt").c_str(), Posix("C:/work/hard.txt").c_str()), 0);
    GDateTime date;
    date.Set(1, 1, 2020, 0, 0, 0, true);
    // Equal content and equal dates leave identity as the only thing that can tell a.txt from
    // b.txt.
    GFileSystem::SetModificationDateTime(GPathName("C:/work/a.txt"), date);
    GFileSystem::SetModificationDateTime(GPathName("C:/work/b.txt"), date);
    const GPathName a("C:/work/a.txt");
    EXPECT_TRUE(GFileSystem::IsSameFileOrFolder(a, GPathName("c:/WORK/A.txt"), false));
    EXPECT_TRUE(GFileSystem::IsSameFileOrFolder(a, GPathName("C:/work/hard.txt"), false));
    EXPECT_FALSE(GFileSystem::IsSameFileOrFolder(a, GPathName("C:/work/b.txt"), false));
    // With true as the last argument, a path that does not exist compares false instead of
    // throwing.
    EXPECT_FALSE(GFileSystem::IsSameFileOrFolder(a, GPathName("C:/work/none.txt"), true));
}

TEST_F(FileInformation, Programs)
{
    Write("C:/work/t.txt", "text");
    EXPECT_FALSE(GFileSystem::IsApplication(GPathName("C:/work/t.txt")));
    EXPECT_FALSE(GFileSystem::IsApplication(GPathName("C:/work/none.exe")));
    // This test program is a 64-bit executable.
    EXPECT_TRUE(GFileSystem::IsApplication(GFileSystem::GetApplicationPath()));
    GPathName real;
    // FindRealExecutable leaves a document that is not a program as its own result.
    GFileSystem::FindRealExecutable(GPathName("C:/work/t.txt"), real);
    EXPECT_EQ(Portable8(real), "C:/work/t.txt");
}

TEST_F(FileInformation, ThisPlatformsProgramsHaveNoVersionToRead)
{
    // This test program is an ELF file: no PE image, so no version resource.
    int32_t major = 5, minor = 6;
    // ThrownId runs the lambda and returns the id of the exception it throws, here 40071.
    EXPECT_EQ(ThrownId([&] {
                  GFileSystem::GetApplicationVersion(GFileSystem::GetApplicationPath(), major,
                                                     minor);
              }),
              40071);
    EXPECT_EQ(major, 0);
    EXPECT_EQ(minor, 0);
}

}  // namespace
