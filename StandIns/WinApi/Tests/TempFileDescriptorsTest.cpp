// GetTempFileNameW, and C run-time descriptors and streams over file handles
// (_open_osfhandle, _fdopen, _close).
#include <windows.h>

#include <io.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "FileTestSupport.h"

namespace {

using namespace FileTests;

// Creates the "tf" folder on drive C before each test, because the temp-name calls need an
// existing folder.
class TempFiles : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(CPosix("tf")); }
};

// The POSIX path of a name under drive C:.
std::string Posix(const std::u16string& windows)
{
    // Assumes a name of the form C:\..., drops those three characters and flips the separators;
    // CPosix then joins the rest under the drive_c folder.
    const std::string utf8 = StandIn::ToUtf8(windows);
    std::string below = utf8.substr(3);
    for (char& c : below)
        if (c == '\\')
            c = '/';
    return CPosix(below);
}

TEST_F(TempFiles, UniqueZeroCreatesNewFilesOfDistinctNames)
{
    const std::u16string folder = CPath("tf");
    std::set<std::u16string> names;
    for (int i = 0; i < 5; ++i) {
        WCHAR name[MAX_PATH];
        // With unique 0 the call picks a number below 0x10000, creates an empty file and names it
        // prefix + uppercase hex + ".TMP". For example, 0x1A2B gives "libjpeg_1A2B.TMP".
        const UINT number = GetTempFileNameW(folder.c_str(), u"libjpeg_", 0, name);
        ASSERT_NE(number, 0u);
        ASSERT_LT(number, 0x10000u);
        char hex[8];
        snprintf(hex, sizeof hex, "%X", number);
        EXPECT_EQ(std::u16string(name), folder + u"\\libjpeg_" + StandIn::ToUtf16(hex) + u".TMP");
        EXPECT_TRUE(PosixExists(Posix(name))) << "the file is made";
        EXPECT_EQ(std::filesystem::file_size(Posix(name)), 0u);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 5u) << "each call takes a number of its own";
}

TEST_F(TempFiles, AGivenNumberOnlyMakesTheName)
{
    WCHAR name[MAX_PATH];
    // A given number is returned unchanged, but only its low 16 bits enter the name: 0x1234A gives
    // "234A". A trailing backslash on the folder is not doubled, and no file is created.
    EXPECT_EQ(GetTempFileNameW(CPath("tf\\").c_str(), u"ab", 0x1234A, name), 0x1234Au);
    EXPECT_EQ(std::u16string(name), CPath("tf") + u"\\ab234A.TMP") << "low 16 bits, one separator";
    EXPECT_FALSE(PosixExists(Posix(name)));
}

TEST_F(TempFiles, FailuresGiveZeroAndTheError)
{
    WCHAR name[MAX_PATH];
    // A missing folder gives ERROR_PATH_NOT_FOUND. A 250-character folder name makes the result
    // too long, giving ERROR_BUFFER_OVERFLOW, and a null folder gives ERROR_INVALID_PARAMETER.
    EXPECT_EQ(GetTempFileNameW(CPath("tf\\missing").c_str(), u"x", 0, name), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    const std::u16string deep = CPath("tf\\" + std::string(250, 'd'));
    EXPECT_EQ(GetTempFileNameW(deep.c_str(), u"x", 7, name), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(GetTempFileNameW(nullptr, u"x", 0, name), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(TempFiles, StreamOverAHandleReadsWritesAndClosesTheHandle)
{
    const std::u16string path = CPath("tf\\data.bin");
    const HANDLE handle = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // The descriptor and then the stream take over the handle; from here on, closing the stream
    // closes the handle too.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    ASSERT_GE(fd, 0);
    FILE* stream = _fdopen(fd, "w+b");
    ASSERT_NE(stream, nullptr);
    const std::string payload(100000, 'q');
    ASSERT_EQ(fwrite(payload.data(), 1, payload.size(), stream), payload.size());
    // C stdio needs a seek between writing and reading on the same stream.
    ASSERT_EQ(fseek(stream, 0, SEEK_SET), 0);
    std::string back(payload.size(), '\0');
    ASSERT_EQ(fread(&back[0], 1, back.size(), stream), back.size());
    EXPECT_EQ(back, payload);
    EXPECT_TRUE(PosixExists(Posix(path)));
    // The handle denies sharing while the stream holds it.
    const HANDLE other = Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    // fclose closes the handle, so delete-on-close removes the file, and the later CloseHandle
    // finds no handle.
    EXPECT_EQ(fclose(stream), 0);
    EXPECT_FALSE(PosixExists(Posix(path))) << "closing the stream closed the delete-on-close handle";
    EXPECT_EQ(CloseHandle(handle), FALSE) << "the handle is gone with the stream";
}

TEST_F(TempFiles, CloseOfADescriptorClosesItsHandle)
{
    const std::u16string path = CPath("tf\\held.bin");
    const HANDLE handle = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    ASSERT_GE(fd, 0);
    // _close also closes the handle, releasing its share-mode 0 lock, so a new exclusive open
    // succeeds. Closing the same descriptor again returns -1.
    EXPECT_EQ(_close(fd), 0);
    const HANDLE again = Open(path, GENERIC_READ, 0);
    EXPECT_NE(again, INVALID_HANDLE_VALUE) << "no share lock is left behind";
    CloseHandle(again);
    EXPECT_EQ(_close(fd), -1) << "a closed descriptor";
}

TEST_F(TempFiles, RefusedArguments)
{
    // An invalid handle is refused with EBADF.
    EXPECT_EQ(_open_osfhandle(reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE), 0), -1);
    EXPECT_EQ(errno, EBADF);
    const HANDLE handle = Open(CPath("tf\\m.bin"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    ASSERT_GE(fd, 0);
    // Unknown modes are refused with EINVAL without consuming the descriptor, so it still closes
    // normally.
    EXPECT_EQ(_fdopen(fd, "x"), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(_fdopen(fd, "rq"), nullptr);
    EXPECT_EQ(_close(fd), 0);
}

}  // namespace
