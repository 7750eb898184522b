// Folder queries and searches: counts, lists, byte counts, access through a
// second process, the three searches, and walks that end on link cycles.
#include "FileHandlerTestSupport.h"
#include "GBQCNativePath.h"
#include "HelperProcess.h"

using namespace FileHandlerTests;

namespace {

class Queries : public ::testing::Test {
protected:
    // Two files and a subfolder holding one file and one hidden file.
    void MakeCounted()
    {
        WriteFile(Work("c/one.txt"), "1234567890");
        WriteFile(Work("c/two.txt"), "12345");
        WriteFile(Work("c/sub/three.txt"), "123");
        WriteFile(Work("c/sub/.hidden"), "1234567");
    }
    TestHandler handler;
    LogJournal journal;
    void TearDown() override { EXPECT_TRUE(journal.lines.empty()); }
};

TEST_F(Queries, Counts)
{
    MakeCounted();
    EXPECT_EQ(handler.getFileCount(Work("c")), 3);
    EXPECT_EQ(handler.getFileCount(Work("c/one.txt")), 1);
    EXPECT_EQ(handler.getFileCount(Work("missing")), 0);
    EXPECT_EQ(handler.getTopLevelFileCount(Work("c")), 3);
    EXPECT_EQ(handler.getTopLevelFileCount(Work("c/one.txt")), 1);
    EXPECT_EQ(handler.getTopLevelFileCount(Work("missing")), 0);
}

TEST_F(Queries, ByteCountsIncludeHiddenFilesAndCompanions)
{
    MakeCounted();
    EXPECT_EQ(handler.getByteCount(Work("c"), false), 10 + 5 + 3 + 7);
    EXPECT_EQ(handler.getByteCount(Work("c"), true), 10 + 5 + 3 + 7);
    WriteFile(Work("c/._one.txt"), "1234");
    EXPECT_EQ(handler.getByteCount(Work("c/one.txt"), true), 14);
    EXPECT_EQ(handler.getByteCount(Work("c/one.txt"), false), 10);
    EXPECT_EQ(handler.getDotUnderscoreByteCount(Work("c/one.txt")), 4);
    EXPECT_EQ(handler.getDotUnderscoreByteCount(Work("c/two.txt")), 0);
    EXPECT_EQ(handler.getDotUnderscoreByteCount(Work("c/._one.txt")), 0);
    EXPECT_EQ(handler.getByteCount(Work("missing"), true), 0);
}

TEST_F(Queries, FileListsBreadthFirst)
{
    WriteFile(Work("a/x.txt"), "x");
    WriteFile(Work("a/sub/y.txt"), "y");
    WriteFile(Work("a/.hidden"), "h");
    QStringList all = handler.getFileList(Work("a"), true, true, true);
    // Breadth-first: the top level (in the file system's order) before sub/y.txt.
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.back(), QString("sub/y.txt"));
    all.sort();
    EXPECT_EQ(all, QStringList({"sub", "sub/y.txt", "x.txt"}));
    QStringList absolute = handler.getFileList(Work("a"), true, true, false);
    absolute.sort();
    EXPECT_EQ(absolute, QStringList({Work("a/sub"), Work("a/sub/y.txt"), Work("a/x.txt")}));
    QStringList files = handler.getFileList(Work("a"), true, false, true);
    files.sort();
    EXPECT_EQ(files, QStringList({"sub/y.txt", "x.txt"}));
    EXPECT_EQ(handler.getFileList(Work("a"), false, true, true), QStringList({"sub"}));
    EXPECT_EQ(handler.getFileList(Work("a/x.txt"), true, true, true), QStringList({"x.txt"}));
    EXPECT_EQ(handler.getFileList(Work("a/x.txt"), false, true, true), QStringList());
    EXPECT_EQ(handler.getFileList(Work("missing"), true, true, true), QStringList());
}

TEST_F(Queries, CountFolderItems)
{
    EXPECT_EQ(handler.countFolderItems(Work("missing")), 1);
    QDir().mkpath(Work("empty"));
    EXPECT_EQ(handler.countFolderItems(Work("empty")), 1);
    WriteFile(Work("one/f"), "f");
    EXPECT_EQ(handler.countFolderItems(Work("one")), 2);
    WriteFile(Work("one/sub/g"), "g");
    WriteFile(Work("one/.hidden"), "h");
    EXPECT_EQ(handler.countFolderItems(Work("one")), 4);
}

TEST_F(Queries, FindFileBreadthFirst)
{
    WriteFile(Work("a/sub/readme.txt"), "deep");
    EXPECT_EQ(handler.findFile(Work("a"), "README.TXT"), Work("a/sub/readme.txt"));
    // A folder of that name at a shallower level wins.
    QDir().mkpath(Work("a/readme.txt"));
    EXPECT_EQ(handler.findFile(Work("a"), "ReadMe.txt"), Work("a/readme.txt"));
    EXPECT_EQ(handler.findFile(Work("a"), "none"), QString());
    EXPECT_EQ(handler.findFile(Work("missing"), "readme.txt"), QString());
}

TEST_F(Queries, FindFileByWildcard)
{
    WriteFile(Work("w/docs/report.pdf"), "pdf");
    WriteFile(Work("w/notes.txt"), "txt");
    EXPECT_EQ(handler.findFileByWildcard(Work("w"), "*.PDF"), Work("w/docs/report.pdf"));
    EXPECT_EQ(handler.findFileByWildcard(Work("w"), "n?tes.*"), Work("w/notes.txt"));
    EXPECT_EQ(handler.findFileByWildcard(Work("w"), "*.doc"), QString());
    EXPECT_EQ(handler.findFileByWildcard(Work("missing"), "*"), QString());
}

TEST_F(Queries, FindFileDepthFirst)
{
    // Only one subfolder holds a deeper level, so the order of the two
    // subfolders decides: whichever is listed first is searched to the end.
    WriteFile(Work("d/s1/deeper/target.txt"), "deep");
    WriteFile(Work("d/s2/target.txt"), "shallow");
    QDir().mkpath(Work("d/target.txt.dir"));
    QDir().mkpath(Work("d/folder/TARGET.TXT"));
    const QStringList order = QDir(Work("d")).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                        QDir::NoSort);
    QString expected;
    for (const QString& name : order) {
        if (name == "s1") {
            expected = Work("d/s1/deeper/target.txt");
            break;
        }
        if (name == "s2") {
            expected = Work("d/s2/target.txt");
            break;
        }
    }
    EXPECT_EQ(handler.findFileDepthFirst(Work("d"), "Target.txt", 0, 0), expected);
    // Never a folder; depth limits.
    EXPECT_EQ(handler.findFileDepthFirst(Work("d/folder"), "target.txt", 0, 0), QString());
    // maxDepth 1: the folder and its direct subfolders.
    EXPECT_EQ(handler.findFileDepthFirst(Work("d"), "target.txt", 1, 0), Work("d/s2/target.txt"));
    EXPECT_EQ(handler.findFileDepthFirst(Work("d/s1"), "target.txt", 1, 0),
              Work("d/s1/deeper/target.txt"));
    EXPECT_EQ(handler.findFileDepthFirst(Work("d"), "target.txt", 1, 1), QString());
    EXPECT_EQ(handler.findFileDepthFirst(Work("missing"), "x", 0, 0), QString());
}

TEST_F(Queries, CheckAccessFailsWhileAnotherProcessHoldsAFile)
{
    WriteFile(Work("t/free.txt"), "free");
    WriteFile(Work("t/sub/held.txt"), "held");
    EXPECT_TRUE(handler.checkAccess(Work("t")));
    EXPECT_TRUE(handler.checkAccess(Work("missing")));
    {
        HelperProcess holder(FILE_HANDLER_HOLDER,
                             HelperProcess::Options{
                                 {GBQCNativePath::toWin32(Work("t/sub/held.txt")).toStdString()},
                                 {"STANDIN_ROOT=" + TestSandboxRoot()}});
        ASSERT_TRUE(holder.Started());
        EXPECT_FALSE(handler.checkAccess(Work("t")));
        EXPECT_FALSE(handler.checkAccess(Work("t/sub/held.txt")));
        EXPECT_TRUE(handler.checkAccess(Work("t/free.txt")));
        EXPECT_EQ(holder.Reap(), 0);
    }
    EXPECT_TRUE(handler.checkAccess(Work("t")));
}

// A link back up the tree lists its folder again only once: every walk ends.
TEST_F(Queries, WalksEndOnALinkCycle)
{
    WriteFile(Work("loop/f.txt"), "12345");
    WriteFile(Work("loop/sub/g.txt"), "123");
    ASSERT_TRUE(QFile::link(Work("loop"), Work("loop/sub/back")));
    EXPECT_EQ(handler.getFileCount(Work("loop")), 2);
    EXPECT_EQ(handler.getByteCount(Work("loop"), false), 8);
    QStringList list = handler.getFileList(Work("loop"), true, true, true);
    list.sort();
    EXPECT_EQ(list, QStringList({"f.txt", "sub", "sub/back", "sub/g.txt"}));
    EXPECT_EQ(handler.countFolderItems(Work("loop")), 5);
    EXPECT_TRUE(handler.checkAccess(Work("loop")));
    EXPECT_EQ(handler.findFile(Work("loop"), "none"), QString());
    EXPECT_EQ(handler.findFileByWildcard(Work("loop"), "*.none"), QString());
    EXPECT_EQ(handler.findFileDepthFirst(Work("loop"), "none", 0, 0), QString());
    EXPECT_EQ(handler.findFileDepthFirst(Work("loop"), "G.TXT", 0, 0), Work("loop/sub/g.txt"));
}

}  // namespace
