// The limits the tests use to make real calls fail part way.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "TestLimits.h"

namespace {

std::string Sandbox()
{
    // Falls back to /tmp when no sandbox was exported.
    const char* root = std::getenv("STANDIN_ROOT");
    return root ? root : "/tmp";
}

// Writes `size` bytes to a new file; the errno of the first failed write, or 0.
int WriteBytes(const std::string& path, size_t size)
{
    const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0)
        return errno;
    const std::string block(4096, 'x');
    int error = 0;
    // Writes whole 4096-byte blocks, so `size` is rounded up to a multiple of 4096, and stops at
    // the first failure.
    for (size_t written = 0; written < size && error == 0; written += block.size())
        if (write(fd, block.data(), block.size()) < 0)
            error = errno;
    close(fd);
    return error;
}

TEST(TestLimits, AFileSizeLimitFailsTheWriteBeyondItUntilItEnds)
{
    const std::string path = Sandbox() + "/limited.bin";
    {
        FileSizeLimit limit(16 * 1024);
        // Four blocks fill the file to exactly 16384 bytes; the fifth, starting at the limit,
        // fails with EFBIG, which is why the size below is exact.
        EXPECT_EQ(WriteBytes(path, 64 * 1024), EFBIG);
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_size, 16 * 1024);
    }
    // Once the scope ends, the saved limit is back and the same 64 KiB write finishes.
    EXPECT_EQ(WriteBytes(path, 64 * 1024), 0);
}

TEST(TestLimits, WithoutPermissionOverrideAFolderWithoutWritePermissionRefusesUntilItEnds)
{
    const std::string folder = Sandbox() + "/closed";
    // Mode 0555 lets nobody create entries unless a capability overrides the bits.
    ASSERT_EQ(mkdir(folder.c_str(), 0555), 0);
    {
        WithoutPermissionOverride plain;
        ASSERT_TRUE(plain.Active());
        EXPECT_EQ(WriteBytes(folder + "/new.txt", 1), EACCES);
    }
    // Only root gets the override back after the scope; for others the folder still refuses.
    if (geteuid() == 0) {
        EXPECT_EQ(WriteBytes(folder + "/new.txt", 1), 0);
    }
    chmod(folder.c_str(), 0755);
}

}  // namespace
