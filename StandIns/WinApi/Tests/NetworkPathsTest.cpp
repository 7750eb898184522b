// The computer's name, network drives and shares of STANDIN_NETDRIVES, UNC
// paths and the administrative shares of this host.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileTestSupport.h"

namespace {

using namespace FileTests;

class NetworkPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        projects_ = StandIn::Root() + "/servers/projects";
        archive_ = StandIn::Root() + "/servers/archive";
        std::filesystem::create_directories(projects_ + "/docs");
        std::filesystem::create_directories(archive_);
        std::filesystem::create_directories(CPosix("local"));
        setenv("STANDIN_HOST", "build-host.example.org", 1);
        const std::string drives = "N:=\\\\fileserver\\projects=>" + projects_ +
                                   "; \\\\archive\\old=>" + archive_ + ";not an entry";
        setenv("STANDIN_NETDRIVES", drives.c_str(), 1);
    }

    std::string projects_, archive_;
};

TEST_F(NetworkPaths, ComputerNameIsTheNetBiosFormOfTheHost)
{
    DWORD size = 0;
    EXPECT_FALSE(GetComputerNameW(nullptr, &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(size, 11u);  // "BUILD-HOST" and its terminator
    WCHAR name[MAX_COMPUTERNAME_LENGTH + 1];
    size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(name, &size));
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::u16string(name), u"BUILD-HOST");

    setenv("STANDIN_HOST", "a-rather-long-host-name", 1);
    size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(name, &size));
    EXPECT_EQ(std::u16string(name), u"A-RATHER-LONG-H");
}

TEST_F(NetworkPaths, DrivesAndSharesReachTheirFolders)
{
    WriteText(projects_ + "/docs/plan.txt", "plan");
    for (const char16_t* path :
         {u"N:\\docs\\plan.txt", u"n:\\DOCS\\Plan.TXT", u"\\\\fileserver\\projects\\docs\\plan.txt",
          u"\\\\FILESERVER\\Projects\\docs\\plan.txt", u"\\\\?\\UNC\\fileserver\\projects\\docs\\plan.txt",
          u"//fileserver/projects/docs/plan.txt"}) {
        const HANDLE file = Open(path, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << StandIn::ToUtf8(path);
        char text[8];
        DWORD count = 0;
        ASSERT_TRUE(ReadFile(file, text, sizeof text, &count, nullptr));
        EXPECT_EQ(std::string(text, count), "plan");
        CloseHandle(file);
    }
    const HANDLE made = Open(u"\\\\archive\\old\\made.txt", GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    EXPECT_TRUE(PosixExists(archive_ + "/made.txt"));
    // Share modes hold whichever name opened the file.
    const HANDLE held = Open(u"N:\\docs\\plan.txt", GENERIC_WRITE, 0);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(u"\\\\fileserver\\projects\\docs\\plan.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    CloseHandle(held);
}

TEST_F(NetworkPaths, UnknownDrivesAndSharesFail)
{
    EXPECT_EQ(GetFileAttributesW(u"\\\\fileserver\\other\\x"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_NETPATH));
    EXPECT_EQ(GetFileAttributesW(u"\\\\elsewhere\\projects\\x"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_NETPATH));
    EXPECT_EQ(GetFileAttributesW(u"M:\\x"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

TEST_F(NetworkPaths, AdministrativeSharesOnlyForThisHost)
{
    WriteText(CPosix("local/f.txt"), "local");
    for (const char16_t* path : {u"\\\\BUILD-HOST\\C$\\local\\f.txt", u"\\\\build-host\\c$\\local\\f.txt",
                                 u"\\\\build-host.example.org\\C$\\local\\f.txt"})
        EXPECT_EQ(GetFileAttributesW(path), DWORD(FILE_ATTRIBUTE_ARCHIVE)) << StandIn::ToUtf8(path);
    std::string posix;
    ASSERT_TRUE(StandIn::ToPosixPath(u"\\\\BUILD-HOST\\Z$\\usr\\lib", posix));
    EXPECT_EQ(posix, "/usr/lib");
    for (const char16_t* path : {u"\\\\OTHER-HOST\\C$\\local\\f.txt", u"\\\\localhost\\C$\\local\\f.txt",
                                 u"\\\\BUILD-HOST\\N$\\docs", u"\\\\BUILD-HOST\\Q$\\x"}) {
        EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES) << StandIn::ToUtf8(path);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_NETPATH));
    }
}

TEST_F(NetworkPaths, PosixPathsMapBackToTheirDrivesAndShares)
{
    EXPECT_EQ(StandIn::ToWindowsPath(projects_ + "/docs/plan.txt"), u"N:\\docs\\plan.txt");
    EXPECT_EQ(StandIn::ToWindowsPath(archive_ + "/x"), u"\\\\archive\\old\\x");
    EXPECT_EQ(StandIn::ToWindowsPath(CPosix("local")), u"C:\\local");
    EXPECT_EQ(StandIn::ToWindowsPath("/usr/lib"), u"Z:\\usr\\lib");
}

TEST_F(NetworkPaths, DriveTypesAndVolumePaths)
{
    const struct {
        const char16_t* root;
        UINT type;
    } types[] = {
        {u"N:\\", DRIVE_REMOTE},
        {u"\\\\fileserver\\projects\\", DRIVE_REMOTE},
        {u"\\\\archive\\old", DRIVE_REMOTE},
        {u"\\\\BUILD-HOST\\C$\\", DRIVE_REMOTE},
        {u"\\\\unknown\\share\\", DRIVE_NO_ROOT_DIR},
        {u"\\\\fileserver", DRIVE_NO_ROOT_DIR},
        {u"C:\\", DRIVE_FIXED},
    };
    for (const auto& t : types)
        EXPECT_EQ(GetDriveTypeW(t.root), t.type) << StandIn::ToUtf8(t.root);

    const struct {
        const char16_t* path;
        const char16_t* volume;
    } volumes[] = {
        {u"N:\\docs\\plan.txt", u"N:\\"},
        {u"\\\\fileserver\\projects\\docs", u"\\\\fileserver\\projects\\"},
        {u"\\\\?\\UNC\\archive\\old\\deep\\x", u"\\\\?\\UNC\\archive\\old\\"},
    };
    WCHAR volume[MAX_PATH];
    for (const auto& v : volumes) {
        ASSERT_TRUE(GetVolumePathNameW(v.path, volume, MAX_PATH)) << StandIn::ToUtf8(v.path);
        EXPECT_EQ(std::u16string(volume), v.volume);
    }
}

TEST_F(NetworkPaths, UniversalNamesOfNetworkDrivePaths)
{
    // As the path conversions ask: first a 2-byte buffer with a size of 1.
    char tiny[2];
    DWORD size = 1;
    EXPECT_EQ(WNetGetUniversalNameW(u"N:\\docs\\plan.txt", UNIVERSAL_NAME_INFO_LEVEL, tiny, &size),
              DWORD(ERROR_MORE_DATA));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MORE_DATA));
    const std::u16string expected = u"\\\\fileserver\\projects\\docs\\plan.txt";
    EXPECT_EQ(size, sizeof(UNIVERSAL_NAME_INFOW) + (expected.size() + 1) * sizeof(WCHAR));
    std::vector<char> buffer(size * 2);
    size = DWORD(buffer.size());
    ASSERT_EQ(WNetGetUniversalNameW(u"N:\\docs\\plan.txt", UNIVERSAL_NAME_INFO_LEVEL, buffer.data(), &size),
              DWORD(NO_ERROR));
    EXPECT_EQ(std::u16string(reinterpret_cast<UNIVERSAL_NAME_INFOW*>(buffer.data())->lpUniversalName),
              expected);

    size = DWORD(buffer.size());
    for (const char16_t* local : {u"C:\\local\\f.txt", u"Z:\\usr", u"\\\\fileserver\\projects\\docs"})
        EXPECT_EQ(WNetGetUniversalNameW(local, UNIVERSAL_NAME_INFO_LEVEL, buffer.data(), &size),
                  DWORD(ERROR_NOT_CONNECTED))
            << StandIn::ToUtf8(local);
    EXPECT_EQ(WNetGetUniversalNameW(u"N:\\docs", 7, buffer.data(), &size), DWORD(ERROR_INVALID_LEVEL));
}

TEST_F(NetworkPaths, RemoteNamesOfNetworkDrives)
{
    DWORD length = 0;
    EXPECT_EQ(WNetGetConnectionW(u"N:", nullptr, &length), DWORD(ERROR_MORE_DATA));
    const std::u16string expected = u"\\\\fileserver\\projects";
    EXPECT_EQ(length, expected.size() + 1);
    std::vector<WCHAR> remote(length * 2);
    length = DWORD(remote.size());
    ASSERT_EQ(WNetGetConnectionW(u"n:", remote.data(), &length), DWORD(NO_ERROR));
    EXPECT_EQ(std::u16string(remote.data()), expected);
    EXPECT_EQ(WNetGetConnectionW(u"C:", remote.data(), &length), DWORD(ERROR_NOT_CONNECTED));
    EXPECT_EQ(WNetGetConnectionW(u"files", remote.data(), &length), DWORD(ERROR_BAD_DEVICE));
}

TEST_F(NetworkPaths, NetworkDrivesAreVolumesOfTheirOwn)
{
    WriteText(CPosix("local/move.txt"), "moving");
    EXPECT_FALSE(MoveFileExW(u"C:\\local\\move.txt", u"N:\\move.txt", 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SAME_DEVICE));
    ASSERT_TRUE(MoveFileExW(u"C:\\local\\move.txt", u"N:\\move.txt", MOVEFILE_COPY_ALLOWED));
    EXPECT_EQ(ReadText(projects_ + "/move.txt"), "moving");
    // The drive and its share are one volume.
    EXPECT_TRUE(MoveFileExW(u"N:\\move.txt", u"\\\\fileserver\\projects\\docs\\move.txt", 0));
    EXPECT_EQ(ReadText(projects_ + "/docs/move.txt"), "moving");
}

}  // namespace
