// Renames, moves and copies whose destination is the source's own folder or
// a folder above it, under any spelling: replacing that destination would
// remove the source with it, so they fail before anything is removed.
#include "AppleDouble.h"
#include "FileHandlerTestSupport.h"
#include "FrameworkTestSupport.h"

using namespace FileHandlerTests;

namespace {

// Folder copies carry their dates through the framework.
class OntoAnAncestor : public FrameworkTest {
protected:
    static inline const QString kCopyFile = "FileHandler::copyFile";
    static inline const QString kCopyFolder = "FileHandler::copyFolder";
    static inline const QString kRenameFile = "FileHandler::renameFile";
    static inline const QString kRenameFolder = "FileHandler::renameFolder";
    static inline const QString kRenameAddPrefix = "FileHandler::renameAddPrefix";

    // anc/a/keep.txt, anc/a/b/inner.txt and anc/a/b/c/deep.txt with
    // companions, below `root`.
    static void MakeTree(const QString& root)
    {
        WriteFile(root + "/anc/a/keep.txt", "keep");
        WriteFile(root + "/anc/a/._keep.txt", "fork of keep");
        WriteFile(root + "/anc/a/b/inner.txt", "inner");
        WriteFile(root + "/anc/a/._b", "fork of b");
        WriteFile(root + "/anc/a/b/c/deep.txt", "deep");
    }

    static QString DriveC() { return QString::fromStdString(TestSandboxRoot()) + "/drive_c"; }

    TestHandler handler;
    LogJournal journal;
};

TEST_F(OntoAnAncestor, RenameOrCopyOntoAnAncestorFailsAndKeepsTheTree)
{
    const auto remake = [] {
        for (const QString& root : {Work(), DriveC()}) {
            QDir(root + "/anc").removeRecursively();
            MakeTree(root);
        }
    };
    remake();
    QDir().mkpath(Work("links"));
    ASSERT_TRUE(QFile::link(Work(), Work("links/up")));
    // A Z: spelling of a folder of drive C:, so that a move between the two
    // copies and removes.
    ASSERT_TRUE(QFile::link(DriveC() + "/anc", Work("links/c-anc")));
    const QStringList before = Tree(Work());
    const QStringList beforeC = Tree(DriveC());

    enum Operation { kRename, kCopy, kAddPrefix };
    const struct {
        Operation operation;
        QString source;
        QString destination;  // the new name for kAddPrefix
        QString location;
        QString message;
    } cases[] = {
        // The source's own folder, and folders further up.
        {kRename, Work("anc/a/b"), Work("anc/a"), kRenameFolder,
         "Can't copy file, a file with the same name existed: " + Work("anc/a")},
        {kRename, Work("anc/a/keep.txt"), Work("anc/a"), kRenameFile,
         "Can't rename file, a file with the same name existed: " + Work("anc/a")},
        {kRename, Work("anc/a/b/c"), Work("anc"), kRenameFolder,
         "Can't copy file, a file with the same name existed: " + Work("anc")},
        {kRename, Work("anc/a/b/inner.txt"), Work("anc/a/b"), kRenameFile,
         "Can't rename file, a file with the same name existed: " + Work("anc/a/b")},
        {kCopy, Work("anc/a/b"), Work("anc/a"), kCopyFolder,
         "Can't copy file, a file with the same name existed: " + Work("anc/a")},
        {kCopy, Work("anc/a/keep.txt"), Work("anc/a"), kCopyFile,
         "Can't copy file, a file with the same name existed: " + Work("anc/a")},
        {kCopy, Work("anc/a/b/c/deep.txt"), Work("anc"), kCopyFile,
         "Can't copy file, a file with the same name existed: " + Work("anc")},
        // Other spellings: "..", a link up the tree, a link to the source's
        // folder.
        {kRename, Work("anc/a/b/inner.txt"), Work("anc/a/b/../../a"), kRenameFile,
         "Can't rename file, a file with the same name existed: " + Work("anc/a/b/../../a")},
        {kCopy, Work("anc/a/b"), Work("links/up/anc/a"), kCopyFolder,
         "Can't copy file, a file with the same name existed: " + Work("links/up/anc/a")},
        {kRename, Work("links/up/anc/a/b"), Work("anc"), kRenameFolder,
         "Can't copy file, a file with the same name existed: " + Work("anc")},
        // A new name in the source's folder that names an ancestor.
        {kAddPrefix, Work("anc/a/b"), "..", kRenameAddPrefix, "Can't create destination dir: .."},
        // Between drives: the copy is refused, and what it did not make is not
        // taken back.
        {kRename, DriveC() + "/anc/a/b/inner.txt", Work("links/c-anc/a/b"), kCopyFile,
         "Can't copy file, a file with the same name existed: " + Work("links/c-anc/a/b")},
        {kRename, DriveC() + "/anc/a/b", Work("links/c-anc/a"), kCopyFolder,
         "Can't copy file, a file with the same name existed: " + Work("links/c-anc/a")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString() + " -> " + c.destination.toStdString());
        remake();
        journal.lines.clear();
        bool result = true;
        switch (c.operation) {
        case kRename:
            result = handler.rename(c.source, c.destination, true, nullptr);
            break;
        case kCopy:
            result = handler.copy(c.source, c.destination, nullptr);
            break;
        case kAddPrefix:
            result = handler.renameAddPrefix(c.source, c.destination, nullptr);
            break;
        }
        EXPECT_FALSE(result);
        EXPECT_EQ(Tree(Work()), before);
        EXPECT_EQ(Tree(DriveC()), beforeC);
        ASSERT_FALSE(journal.lines.empty());
        EXPECT_EQ(journal.lines.front(), (LogLine{kAssert, c.message, c.location}));
    }
}

// A destination whose hidden name (".~#~" + name, where the copy is built)
// is the source or holds it: the stale hidden entry is the source.
TEST_F(OntoAnAncestor, ACopyWhoseHiddenNameHoldsTheSourceFailsAndKeepsIt)
{
    WriteFile(Work("dst/.~#~x.txt"), "a file under a hidden name");
    WriteFile(Work("dst/.~#~f/inner.txt"), "in a folder under a hidden name");
    const QStringList before = Tree(Work());
    const struct {
        QString source;
        QString destination;
        LogLine line;
    } cases[] = {
        {Work("dst/.~#~x.txt"), Work("dst/x.txt"),
         {kAssert, "Can't copy file: " + Work("dst/.~#~x.txt"), kCopyFile}},
        {Work("dst/.~#~f/inner.txt"), Work("dst/f"),
         {kAssert, "Can't copy file: " + Work("dst/.~#~f"), kCopyFile}},
        {Work("dst/.~#~f"), Work("dst/f"),
         {kAssert, "Can't create 'hidden' directory: .~#~f", kCopyFolder}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        journal.lines.clear();
        EXPECT_FALSE(handler.copy(c.source, c.destination, nullptr));
        EXPECT_EQ(Tree(Work()), before);
        EXPECT_EQ(journal.lines, std::vector<LogLine>({c.line}));
    }
}

// The same file under a spelling of another drive: the move copies nothing
// and removes nothing, as a rename onto itself on one drive.
TEST_F(OntoAnAncestor, AMoveOntoItselfUnderAnotherDrivesSpellingKeepsIt)
{
    MakeTree(DriveC());
    ASSERT_TRUE(QFile::link(DriveC() + "/anc", Work("c-anc")));
    const QStringList before = Tree(DriveC());
    for (const QString& source : {DriveC() + "/anc/a/keep.txt", DriveC() + "/anc/a/b"}) {
        SCOPED_TRACE(source.toStdString());
        const QString destination = Work("c-anc") + source.mid(DriveC().size() + 4);
        QString result;
        EXPECT_TRUE(handler.rename(source, destination, result, QString(), true, nullptr));
        EXPECT_EQ(Tree(DriveC()), before);
    }
    EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
}

// "__MACOSX" holding an entry named "__MACOSX": its move would replace the
// whole "__MACOSX" folder before the companions still in it were moved.
TEST_F(OntoAnAncestor, MergeMovesEveryCompanionWhenOneWouldReplaceTheMacOSXFolder)
{
    const QString root = Work("tree");
    WriteFile(root + "/a/b", "b");
    WriteFile(root + "/__MACOSX/__MACOSX", "a file named like its folder");
    WriteFile(root + "/__MACOSX/a/._b", "companion of b");
    Quorvel::AppleDouble::mergeMacOSXFolder(root);
    EXPECT_EQ(Tree(root), QStringList({"a/", "a/._b=companion of b", "a/b=b"}));
}

// A copy with the "__MACOSX" folder into the file's own folder: the
// companion beside the file is the source's own and stays.
TEST_F(OntoAnAncestor, CopyWithMacOSXFolderIntoTheFilesOwnFolderKeepsItsCompanion)
{
    WriteFile(Work("src/a.pdf"), "data");
    WriteFile(Work("src/._a.pdf"), "companion");
    EXPECT_TRUE(Quorvel::AppleDouble::copyWithMacOSXFolder(Work("src/a.pdf"), Work("src")));
    EXPECT_EQ(Tree(Work("src")), QStringList({"._a.pdf=companion", "__MACOSX/",
                                              "__MACOSX/._a.pdf=companion", "a.pdf=data"}));
}

}  // namespace
