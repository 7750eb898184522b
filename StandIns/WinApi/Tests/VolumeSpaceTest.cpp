// Free space against Python's os.statvfs, volume information of drive roots,
// and the error mode.
#include <gtest/gtest.h>

#include <windows.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "FileTestSupport.h"

namespace {

using FileTests::CPath;
using FileTests::CPosix;

// os.statvfs of the folder: bytes free to the caller, total, free.
bool PythonStatvfs(const std::string& folder, unsigned long long values[3])
{
    const std::string command =
        "python3 -c 'import os,sys; s=os.statvfs(sys.argv[1]); "
        "print(s.f_bavail*s.f_frsize, s.f_blocks*s.f_frsize, s.f_bfree*s.f_frsize)' '" +
        folder + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    const int read = std::fscanf(pipe, "%llu %llu %llu", &values[0], &values[1], &values[2]);
    return pclose(pipe) == 0 && read == 3;
}

TEST(VolumeSpace, FreeSpaceIsStatvfsOfTheFolder)
{
    mkdir(StandIn::DriveCFolder().c_str(), 0700);
    ASSERT_EQ(mkdir(CPosix("space").c_str(), 0700), 0);
    unsigned long long expected[3];
    ASSERT_TRUE(PythonStatvfs(CPosix("space"), expected));
    ULARGE_INTEGER caller, total, free;
    ASSERT_TRUE(GetDiskFreeSpaceExW(CPath("space").c_str(), &caller, &total, &free));
    // The file system is shared: allow what others may write meanwhile.
    const unsigned long long slack = 64ull << 20;
    EXPECT_EQ(total.QuadPart, expected[1]);
    EXPECT_LE(caller.QuadPart, expected[0] + slack);
    EXPECT_GE(caller.QuadPart + slack, expected[0]);
    EXPECT_LE(free.QuadPart, expected[2] + slack);
    EXPECT_GE(free.QuadPart + slack, expected[2]);
    EXPECT_LE(caller.QuadPart, free.QuadPart);
    // Each result may be left out.
    EXPECT_TRUE(GetDiskFreeSpaceExW(CPath("space").c_str(), nullptr, &total, nullptr));
    EXPECT_TRUE(GetDiskFreeSpaceExW(nullptr, &caller, nullptr, nullptr));
}

TEST(VolumeSpace, FreeSpaceOfAMissingFolderFails)
{
    ULARGE_INTEGER caller;
    EXPECT_FALSE(GetDiskFreeSpaceExW(CPath("missing\\folder").c_str(), &caller, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(GetDiskFreeSpaceExW(u"Q:\\", &caller, nullptr, nullptr));
    // A file is not a folder.
    mkdir(StandIn::DriveCFolder().c_str(), 0700);
    FileTests::WriteText(CPosix("file.txt"), "x");
    EXPECT_FALSE(GetDiskFreeSpaceExW(CPath("file.txt").c_str(), &caller, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
}

TEST(VolumeSpace, VolumeInformationOfDriveRoots)
{
    char name[100] = "unchanged";
    char fileSystem[100] = {};
    DWORD serial = 0, longest = 0, flags = 0;
    ASSERT_TRUE(GetVolumeInformationA("C:\\", name, sizeof name, &serial, &longest, &flags,
                                      fileSystem, sizeof fileSystem));
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(fileSystem, "NTFS");
    EXPECT_EQ(longest, 255u);
    DWORD again = 0;
    ASSERT_TRUE(GetVolumeInformationA("c:/", nullptr, 0, &again, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(again, serial);
    EXPECT_TRUE(GetVolumeInformationA("Z:\\", nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0));

    const struct {
        const char* root;
        DWORD error;
    } failures[] = {
        {"C:", ERROR_DIR_NOT_ROOT},
        {"C:\\Windows\\", ERROR_DIR_NOT_ROOT},
        {"Q:\\", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& f : failures) {
        EXPECT_FALSE(GetVolumeInformationA(f.root, nullptr, 0, nullptr, nullptr, nullptr,
                                           nullptr, 0))
            << f.root;
        EXPECT_EQ(GetLastError(), f.error) << f.root;
    }
    char tiny[3];
    EXPECT_FALSE(GetVolumeInformationA("C:\\", nullptr, 0, nullptr, nullptr, nullptr, tiny,
                                       sizeof tiny));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_LENGTH));
}

TEST(VolumeSpace, ErrorModeKeepsThePreviousMode)
{
    const UINT first = SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX),
              UINT(SEM_FAILCRITICALERRORS));
    EXPECT_EQ(SetErrorMode(first), UINT(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
}

}  // namespace
