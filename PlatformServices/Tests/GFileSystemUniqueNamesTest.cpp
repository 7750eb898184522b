// Unique file and folder names drawn from a counter.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <set>

#include "FileSystemTestSupport.h"
#include "TestChild.h"
#include "TestLimits.h"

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

// What a call that makes a unique name ends with: "made", or the exception
// (a system error with its code) and whether the result path was emptied.
std::string Outcome(const std::function<void(GPathName&)>& call)
{
    GPathName result = Path(u"C:/before");
    try {
        call(result);
        return "made";
    } catch (const PWin32SystemException& e) {
        return "system " + std::to_string(e.GetSystemErrorCode()) + (result.IsEmpty() ? " emptied" : " kept");
    } catch (const GException& e) {
        return "id " + std::to_string(e.GetExceptionID()) + (result.IsEmpty() ? " emptied" : " kept");
    }
}

// Only an existing name moves on to the next number: any other failure ends
// the call at once with its error, however large the range (6 and 20 'X'
// would take 10^6 and 10^18 tries). Each case runs in a child that an alarm
// ends should it keep trying.
TEST_F(UniqueNames, AnErrorOtherThanAnExistingNameEndsTheCallAtOnce)
{
    std::filesystem::create_directories(Posix("C:/t"));
    std::filesystem::create_directories(Posix("C:/locked"));
    ASSERT_EQ(chmod(Posix("C:/locked").c_str(), 0555), 0);
    // Leaves of 261 bytes, one more than a name may have.
    const std::string five = std::string(251, 'a') + "_XXXXX.txt";
    const std::string six = std::string(250, 'a') + "_XXXXXX.txt";
    const std::string twenty = std::string(236, 'a') + "_" + std::string(20, 'X') + ".txt";
    const std::string folder = std::string(255, 'a') + "_XXXXX";
    for (const std::string* leaf : {&five, &six, &twenty, &folder})
        ASSERT_EQ(leaf->size(), 261u);
    const struct {
        std::string pattern;
        bool file;
        bool locked;  // in a folder the process may not write
        std::string outcome;
    } cases[] = {
        {"C:/t/" + five, true, false, "system 206 emptied"},
        {"C:/t/" + six, true, false, "system 206 emptied"},
        {"C:/t/" + twenty, true, false, "system 206 emptied"},
        {"C:/t/" + folder, false, false, "system 206 emptied"},
        {"C:/locked/aXX.txt", true, true, "system 5 emptied"},
        {"C:/locked/dXX", false, true, "system 5 emptied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::string outcome = RunInChild([&] {
            alarm(20);  // a watchdog for a loop that would not end, not a speed goal
            std::optional<WithoutPermissionOverride> noOverride;
            if (c.locked && !noOverride.emplace().Active())
                return std::string("permission bits do not apply");
            const GPathName pattern(GString(c.pattern.c_str()));
            return Outcome([&](GPathName& result) {
                if (c.file)
                    GFileSystem::CreateUniqueFile(pattern, result);
                else
                    GFileSystem::CreateUniqueFolder(pattern, result);
            });
        });
        EXPECT_EQ(outcome, c.outcome);
    }
    EXPECT_TRUE(std::filesystem::is_empty(Posix("C:/t")));
    EXPECT_TRUE(std::filesystem::is_empty(Posix("C:/locked")));
}

// A name taken by the other kind is an existing name too: folders where the
// file would go, files where the folder would go.
TEST_F(UniqueNames, NamesTakenByTheOtherKindAreSkipped)
{
    for (int i = 0; i < 9; ++i) {
        std::filesystem::create_directories(Posix("C:/t/f" + std::to_string(i) + ".bin"));
        Write("C:/t/d" + std::to_string(i), "taken");
    }
    GPathName result;
    GFileSystem::CreateUniqueFile(GPathName("C:/t/fX.bin"), result);
    EXPECT_EQ(Portable8(result), "C:/t/f9.bin");
    EXPECT_TRUE(std::filesystem::is_regular_file(Posix(result)));
    GFileSystem::CreateUniqueFolder(GPathName("C:/t/dX"), result);
    EXPECT_EQ(Portable8(result), "C:/t/d9");
    EXPECT_TRUE(std::filesystem::is_directory(Posix(result)));
    EXPECT_EQ(ThrownId([&] { GFileSystem::CreateUniqueFolder(GPathName("C:/t/dX"), result); }), 40063);
    EXPECT_TRUE(result.IsEmpty());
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
