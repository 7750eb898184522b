// The C runtime's _waccess and _wchmod over the stand-in's read-only
// attribute.
#include <gtest/gtest.h>
#include <io.h>

#include <cerrno>

#include "FileTestSupport.h"

using FileTests::CPath;
using FileTests::CPosix;

namespace {

class CrtAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder of its own for each test, should several share a sandbox.
        fFolder = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(CreateDirectoryW(CPath(fFolder).c_str(), nullptr));
        FileTests::WriteText(CPosix(fFolder + "/copy.joboptions"), "options");
        fFile = CPath(fFolder + "/copy.joboptions");
    }
    // The call's result and errno (0 when it succeeded).
    static std::pair<int, int> Call(int result)
    {
        return {result, result == 0 ? 0 : errno};
    }
    std::string fFolder;
    std::u16string fFile;
};

}  // namespace

TEST_F(CrtAccessTest, AReadOnlyFileRefusesOnlyWritingAndKeepsItsOtherAttributes)
{
    ASSERT_TRUE(SetFileAttributesW(fFile.c_str(), FILE_ATTRIBUTE_HIDDEN));
    for (int mode : {0, 2, 4, 6})
        EXPECT_EQ(Call(_waccess(fFile.c_str(), mode)), std::make_pair(0, 0)) << mode;

    ASSERT_EQ(_wchmod(fFile.c_str(), _S_IREAD), 0);
    EXPECT_EQ(GetFileAttributesW(fFile.c_str()), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(Call(_waccess(fFile.c_str(), 0)), std::make_pair(0, 0));
    EXPECT_EQ(Call(_waccess(fFile.c_str(), 4)), std::make_pair(0, 0));
    EXPECT_EQ(Call(_waccess(fFile.c_str(), 2)), std::make_pair(-1, EACCES));
    EXPECT_EQ(Call(_waccess(fFile.c_str(), 6)), std::make_pair(-1, EACCES));
    // The stand-in enforces it: the file cannot be opened for writing.
    HANDLE handle = CreateFileW(fFile.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFileW(fFile.c_str()));

    ASSERT_EQ(_wchmod(fFile.c_str(), _S_IREAD | _S_IWRITE), 0);
    EXPECT_EQ(GetFileAttributesW(fFile.c_str()), DWORD(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(Call(_waccess(fFile.c_str(), 6)), std::make_pair(0, 0));
    ASSERT_EQ(_wchmod(fFile.c_str(), _S_IWRITE), 0);
    EXPECT_TRUE(DeleteFileW(fFile.c_str()));
}

TEST_F(CrtAccessTest, AFolderIsAlwaysWritableButKeepsTheAttribute)
{
    const std::u16string folder = CPath(fFolder);
    ASSERT_EQ(_wchmod(folder.c_str(), _S_IREAD), 0);
    EXPECT_NE(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_NE(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(Call(_waccess(folder.c_str(), 6)), std::make_pair(0, 0));
    ASSERT_EQ(_wchmod(folder.c_str(), _S_IWRITE), 0);
    EXPECT_EQ(GetFileAttributesW(folder.c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
}

TEST_F(CrtAccessTest, NothingThereABadNameOrABadModeFailWithTheirErrno)
{
    const struct {
        std::u16string path;
        int error;
    } cases[] = {
        {CPath(fFolder + "/none.joboptions"), ENOENT},
        {CPath("none/copy.joboptions"), ENOENT},
        {CPath(fFolder + "/bad|name"), EINVAL},
    };
    for (const auto& c : cases) {
        for (int mode : {0, 2})
            EXPECT_EQ(Call(_waccess(c.path.c_str(), mode)), std::make_pair(-1, c.error));
        EXPECT_EQ(Call(_wchmod(c.path.c_str(), _S_IREAD)), std::make_pair(-1, c.error));
    }
    EXPECT_EQ(Call(_waccess(nullptr, 0)), std::make_pair(-1, EINVAL));
    EXPECT_EQ(Call(_wchmod(nullptr, _S_IREAD)), std::make_pair(-1, EINVAL));
    for (int mode : {1, 3, 8, -1})
        EXPECT_EQ(Call(_waccess(fFile.c_str(), mode)), std::make_pair(-1, EINVAL)) << mode;
}
