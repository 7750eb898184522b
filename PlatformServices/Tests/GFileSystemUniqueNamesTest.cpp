// Unique file and folder names drawn from a counter.
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "FileSystemTestSupport.h"

namespace {

using UniqueNames = FileSystemTest;

TEST_F(UniqueNames, OneLetterPlaceholderGivesTenFilesThenFails)
{
    std::set<std::string> made;
    GPathName result;
    for (int i = 0; i < 10; ++i) {
        GFileSystem::CreateUniqueFile(GPathName("C:/t/Xray.txt"), result);
        made.insert(Portable8(result));
    }
    std::set<std::string> expected;
    for (int i = 0; i < 10; ++i)
        expected.insert("C:/t/" + std::to_string(i) + "ray.txt");
    EXPECT_EQ(made, expected);
    for (const auto& path : expected)
        EXPECT_TRUE(Exists(path)) << path;
    EXPECT_EQ(ThrownId([&] { GFileSystem::CreateUniqueFile(GPathName("C:/t/Xray.txt"), result); }),
              40063);
    EXPECT_TRUE(result.IsEmpty());
}

TEST_F(UniqueNames, PlaceholderAfterUnderscoreAndInsertedBeforeTheExtension)
{
    GPathName result;
    GFileSystem::CreateUniqueFile(GPathName("C:/t/job_XXX.pdf"), result);
    const std::string job = Portable8(result);
    ASSERT_EQ(job.size(), std::string("C:/t/job_000.pdf").size()) << job;
    EXPECT_EQ(job.compare(0, 9, "C:/t/job_"), 0);
    EXPECT_TRUE(isdigit(job[9]) && isdigit(job[10]) && isdigit(job[11])) << job;
    GFileSystem::CreateUniqueFile(GPathName("C:/t/report.pdf"), result);
    const std::string report = Portable8(result);
    ASSERT_EQ(report.size(), std::string("C:/t/report00000.pdf").size()) << report;
    EXPECT_EQ(report.substr(report.size() - 4), ".pdf");
    GFileSystem::CreateUniqueFolder(GPathName("C:/t/dir"), result);
    const std::string folder = Portable8(result);
    EXPECT_EQ(folder.size(), std::string("C:/t/dir00000").size()) << folder;
    EXPECT_TRUE(GFileSystem::FolderExists(result));
}

// A placeholder longer than any counter (64 'X': ten to that power is no
// 64-bit number) still gives names of its full width, one after another.
TEST_F(UniqueNames, AVeryLongPlaceholderGivesFullWidthNames)
{
    const std::string placeholder(64, 'X');
    std::set<std::string> made;
    GPathName result;
    for (int i = 0; i < 2; ++i) {
        GFileSystem::CreateUniqueFolder(GPathName(("C:/t/d_" + placeholder).c_str()), result);
        const std::string folder = Portable8(result);
        ASSERT_EQ(folder.size(), std::string("C:/t/d_").size() + 64) << folder;
        EXPECT_EQ(folder.find_first_not_of("0123456789", 7), std::string::npos) << folder;
        EXPECT_TRUE(Exists(folder)) << folder;
        made.insert(folder);
    }
    EXPECT_EQ(made.size(), 2u);
}

TEST_F(UniqueNames, ExistingNamesAreSkipped)
{
    for (int i = 0; i < 9; ++i)
        Write("C:/t/f" + std::to_string(i) + ".bin", "taken");
    GPathName result;
    GFileSystem::CreateUniqueFile(GPathName("C:/t/fX.bin"), result);
    EXPECT_EQ(Portable8(result), "C:/t/f9.bin");
    std::ifstream in(Posix("C:/t/f3.bin"));
    std::string text;
    in >> text;
    EXPECT_EQ(text, "taken");
}

}  // namespace

namespace {

// Two processes with the same counter draw the same numbers at once: each
// name still goes to exactly one of them.
TEST_F(UniqueNames, TwoProcessesNeverGetTheSameName)
{
    GPathName result;
    GFileSystem::CreateUniqueFile(GPathName("C:/t/cXX.txt"), result);  // seeds the counter
    std::set<std::string> mine{Portable8(result)};
    const std::string childList = TestSandboxRoot() + "/child.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ofstream out(childList);
        for (int i = 0; i < 40; ++i) {
            GPathName made;
            GFileSystem::CreateUniqueFile(GPathName("C:/t/cXX.txt"), made);
            out << Portable8(made) << "\n";
        }
        out.close();
        _exit(0);
    }
    for (int i = 0; i < 40; ++i) {
        GFileSystem::CreateUniqueFile(GPathName("C:/t/cXX.txt"), result);
        mine.insert(Portable8(result));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(childList);
    std::set<std::string> theirs;
    for (std::string line; std::getline(in, line);)
        theirs.insert(line);
    EXPECT_EQ(mine.size(), 41u);
    EXPECT_EQ(theirs.size(), 40u);
    for (const auto& name : theirs)
        EXPECT_EQ(mine.count(name), 0u) << name;
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Posix("C:/t"))) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 81u);
}

}  // namespace
