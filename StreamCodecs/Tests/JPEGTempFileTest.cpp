// The JPEG libraries' temporary file: a delete-on-close file in the user's
// temporary folder behind a C stream.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StandInFiles.h"
#include "jpeg_open_tempfile.h"

namespace {

// Asks the platform for the temporary folder and turns it into a POSIX path through
// StandIn::ResolvePath. A failed EXPECT is recorded, but the function still returns whatever was
// resolved.
std::string TemporaryFolder()
{
    WCHAR path[MAX_PATH];
    EXPECT_GT(GetTempPathW(MAX_PATH, path), 0u);
    StandIn::ResolvedPath resolved;
    EXPECT_TRUE(StandIn::ResolvePath(path, resolved));
    return resolved.posix;
}

// Lists only the names directly inside the folder, without recursing, so the test can compare
// counts and whole lists before and after.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(JPEGTemporaryFile, ReadsBackWhatWasWrittenAndIsGoneAfterClosing)
{
    const std::string folder = TemporaryFolder();
    const std::vector<std::string> before = Names(folder);
    FILE* file = jpeg_open_tempfile();
    ASSERT_NE(file, nullptr);
    FILE* second = jpeg_open_tempfile();
    ASSERT_NE(second, nullptr);

    const std::vector<std::string> during = Names(folder);
    ASSERT_EQ(during.size(), before.size() + 2) << "one new file per stream";
    // Counts the names that start with "libjpeg_", are longer than 12 characters and end in
    // ".TMP"; both streams must have added one each.
    int ours = 0;
    for (const std::string& name : during)
        if (name.rfind("libjpeg_", 0) == 0 && name.size() > 12 && name.substr(name.size() - 4) == ".TMP")
            ++ours;
    EXPECT_EQ(ours, 2);

    std::string data;
    // Writes 300000 bytes that vary with i, so a read from the wrong offset cannot match. The
    // second stream is written at the same time to show the two files stay separate.
    for (int i = 0; i < 300000; ++i)
        data += char(i * 7 + i / 256);
    ASSERT_EQ(fwrite(data.data(), 1, data.size(), file), data.size());
    ASSERT_GE(fputs("other", second), 0);
    // Seeks back to 1000 and reads the remaining 299000 bytes, which leaves the position at
    // 300000, the end of the data.
    ASSERT_EQ(fseek(file, 1000, SEEK_SET), 0);
    std::string back(data.size() - 1000, '\0');
    ASSERT_EQ(fread(&back[0], 1, back.size(), file), back.size());
    EXPECT_EQ(back, data.substr(1000));
    EXPECT_EQ(ftell(file), long(data.size()));

    EXPECT_EQ(fclose(file), 0);
    EXPECT_EQ(Names(folder).size(), before.size() + 1) << "the closed stream's file is gone";
    EXPECT_EQ(fclose(second), 0);
    EXPECT_EQ(Names(folder), before);
}

TEST(JPEGTemporaryFile, NoTemporaryFolderGivesNull)
{
    const std::string folder = TemporaryFolder();
    // Deletes the temporary folder and its content, so that a file can be put at the folder's
    // path.
    std::filesystem::remove_all(folder);
    // A file where the folder belongs: it cannot be made again.
    std::ofstream(folder) << "in the way";
    EXPECT_EQ(jpeg_open_tempfile(), nullptr);
    // The failing call must not have removed or replaced the file that blocks the folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder));
}

}  // namespace
