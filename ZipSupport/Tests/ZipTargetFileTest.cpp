// The file an extraction writes: nothing appears before Commit, a failure
// leaves no trace, and an existing target is replaced whole or not at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ZipTargetFile.h"
#include "ZipTestSupport.h"

using Quorvel::ZipTargetFile;
using namespace ZipTest;

namespace {

TEST(ZipTargetFile, NothingAppearsBeforeCommit)
{
    // Fixes the creation mask so that a newly made file's mode is predictable: the 0644 checked
    // below.
    umask(022);
    const QString folder = Folder("out");
    {
        ZipTargetFile file(folder + "/new.txt");
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("abc", 3));
        // Until Commit the bytes go to a file under another name, so the target path does not
        // exist yet.
        EXPECT_FALSE(QFileInfo::exists(folder + "/new.txt"));
        ASSERT_TRUE(file.Commit());
        // Once committed, the object takes no more writes.
        EXPECT_FALSE(file.Write("more", 4));
    }
    // Listing pairs each name with the SHA-1 of its bytes; a single entry shows that no temporary
    // file was left behind.
    EXPECT_EQ(Listing(folder), QStringList({"new.txt " + QCryptographicHash::hash(
                                                             "abc", QCryptographicHash::Sha1)
                                                             .toHex()}));
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(folder + "/new.txt").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(ZipTargetFile, CancelAndDestructionLeaveNoTrace)
{
    const QString folder = Folder("out");
    ASSERT_TRUE(WriteFile(folder + "/old.txt", "old"));
    const QStringList before = Listing(folder);
    {
        ZipTargetFile file(folder + "/old.txt");
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("partial", 7));
        // Cancel discards the written data, and a later Commit then fails instead of publishing
        // it.
        file.Cancel();
        EXPECT_FALSE(file.Commit());
    }
    {
        ZipTargetFile file(folder + "/old.txt");
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("partial", 7));
    }
    // Both the cancelled file and the one destroyed without Commit leave old.txt and the folder
    // exactly as before.
    EXPECT_EQ(Listing(folder), before);
}

TEST(ZipTargetFile, ReplacesWholeKeepingPermissions)
{
    const QString folder = Folder("out");
    ASSERT_TRUE(WriteFile(folder + "/script.sh", "an older and longer text"));
    ASSERT_EQ(chmod(QFile::encodeName(folder + "/script.sh").constData(), 0750), 0);
    ZipTargetFile file(folder + "/script.sh");
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("new", 3));
    // The old, longer text stays readable until Commit; afterwards only "new" remains, with no
    // tail of the old bytes.
    EXPECT_EQ(ReadFile(folder + "/script.sh"), QByteArray("an older and longer text"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadFile(folder + "/script.sh"), QByteArray("new"));
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(folder + "/script.sh").constData(), &info), 0);
    // The replaced file keeps 0750 rather than the mode a fresh file would get.
    EXPECT_EQ(info.st_mode & 0777, 0750u);
}

TEST(ZipTargetFile, ALinkAtTheTargetIsReplacedNotFollowed)
{
    const QString folder = Folder("out");
    const QString elsewhere = Folder("elsewhere");
    ASSERT_TRUE(WriteFile(elsewhere + "/real.txt", "real"));
    ASSERT_TRUE(QFile::link(elsewhere + "/real.txt", folder + "/link.txt"));
    ZipTargetFile file(folder + "/link.txt");
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("data", 4));
    ASSERT_TRUE(file.Commit());
    EXPECT_FALSE(QFileInfo(folder + "/link.txt").isSymLink());
    EXPECT_EQ(ReadFile(folder + "/link.txt"), QByteArray("data"));
    // The link itself gives way to a regular file, and the file it pointed at keeps its text.
    EXPECT_EQ(ReadFile(elsewhere + "/real.txt"), QByteArray("real"));
}

TEST(ZipTargetFile, FailsWhereNoFileCanBeMade)
{
    ZipTargetFile missing(SandboxPath("no/such/folder/x.txt"));
    // With no folder to make the file in, Open fails and every later call fails too.
    EXPECT_FALSE(missing.Open());
    EXPECT_FALSE(missing.Write("x", 1));
    EXPECT_FALSE(missing.Commit());
    // A folder where the file must go: the rename fails, nothing is left.
    const QString folder = Folder("out");
    // A folder already holds the target name, so only Commit can fail here.
    Folder("out/taken");
    ZipTargetFile file(folder + "/taken");
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("x", 1));
    EXPECT_FALSE(file.Commit());
    // Only the folder remains: the failed Commit removed the temporary file.
    EXPECT_EQ(Listing(folder), QStringList({"taken/"}));
}

}  // namespace
