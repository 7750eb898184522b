// Folder operations on real trees: copies through a hidden folder, moves,
// removals that free the path at once, emptying and permissions.
#include <QDateTime>
#include <QRegularExpression>

#include <sys/stat.h>
#include <utime.h>

#include "FileHandlerTestSupport.h"
#include "FrameworkTestSupport.h"
#include "GBQCNativePath.h"

using namespace FileHandlerTests;

namespace {

// Locations the folder operations put on their log lines, compared with the location of each
// LogLine in the journal.
const QString kCopyFolder = "FileHandler::copyFolder";
const QString kRemoveFolder = "FileHandler::removeFolder";
const QString kCleanupFolder = "FileHandler::cleanupFolder";

// The framework as its core layer starts it, so that the folder dates reach
// the Win32 layer.
class FolderOperations : public FrameworkTest {
protected:
    // Builds src with a file and its companion, a dot file, nested subfolders and an empty folder,
    // plus "._src", the folder's own companion, beside src in the work folder.
    void MakeSource()
    {
        WriteFile(Work("src/a.txt"), "alpha");
        WriteFile(Work("src/._a.txt"), "fork a");
        WriteFile(Work("src/.hidden"), "hidden");
        WriteFile(Work("src/sub/b.txt"), "beta");
        WriteFile(Work("src/sub/deeper/c.txt"), "gamma");
        QDir().mkpath(Work("src/empty"));
        WriteFile(Work("._src"), "fork of the folder");
    }
    // What Tree(Work("src")) gives for MakeSource's tree: sorted relative paths, folders with a
    // trailing slash, files as name=content; "._src" lies outside src and so is not listed.
    const QStringList kSourceTree = {"._a.txt=fork a", ".hidden=hidden", "a.txt=alpha",
                                     "empty/", "sub/", "sub/b.txt=beta", "sub/deeper/",
                                     "sub/deeper/c.txt=gamma"};

    TestHandler handler;
    LogJournal journal;
};

// The folder's companion "._src" is copied next to the new folder as "._copy", while the tree
// inside matches the source exactly, dot files and the empty folder included.
TEST_F(FolderOperations, CopyFolderCopiesTheTreeAndTheFoldersCompanion)
{
    MakeSource();
    QDir().mkpath(Work("dst"));
    QString result;
    ASSERT_TRUE(handler.copy(Work("src"), Work("dst/copy"), result, QString(), nullptr));
    EXPECT_EQ(result, Work("dst/copy"));
    EXPECT_EQ(Tree(Work("dst/copy")), kSourceTree);
    EXPECT_EQ(Names(Work("dst")), QStringList({"._copy", "copy"}));
    EXPECT_EQ(ReadFile(Work("dst/._copy")), QByteArray("fork of the folder"));
    EXPECT_EQ(Tree(Work("src")), kSourceTree);
    EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
}

// The old folder is replaced only by a complete copy: old.txt is gone and no hidden folder is left
// beside copy.
TEST_F(FolderOperations, CopyOverAnExistingFolderReplacesItWhenComplete)
{
    MakeSource();
    WriteFile(Work("dst/copy/old.txt"), "old");
    ASSERT_TRUE(handler.copy(Work("src"), Work("dst/copy"), nullptr));
    EXPECT_EQ(Tree(Work("dst/copy")), kSourceTree);
    EXPECT_EQ(Names(Work("dst")), QStringList({"._copy", "copy"}));
}

// A failed copy leaves nothing of itself: no partial hidden folder.
TEST_F(FolderOperations, AFailingFileKeepsTheOldFolderAndLeavesNoHiddenCopy)
{
    MakeSource();
    WriteFile(Work("dst/copy/old.txt"), "old");
    FaultyPrimitives faulty;
    // Only the copy of a path containing "deeper/c.txt" fails, deep inside the tree, after other
    // files have been copied.
    faulty.Fail("copyFile", -1, "deeper/c.txt");
    EXPECT_FALSE(handler.copy(Work("src"), Work("dst/copy"), nullptr));
    // Neither a partial hidden folder nor a "._copy" is left; the old folder keeps old.txt.
    EXPECT_EQ(Tree(Work("dst")), QStringList({"copy/", "copy/old.txt=old"}));
    // The failure is logged at each level: the file, deeper and sub each get their own assert
    // line.
    EXPECT_TRUE(journal.Has(kAssert, "Can't copy file: " + Work("src/sub/deeper/c.txt"),
                            kCopyFolder));
    EXPECT_TRUE(journal.Has(kAssert, "Can't copy dir: " + Work("src/sub/deeper"), kCopyFolder));
    EXPECT_TRUE(journal.Has(kAssert, "Can't copy dir: " + Work("src/sub"), kCopyFolder));
    EXPECT_EQ(Tree(Work("src")), kSourceTree);
}

// A link to a folder is listed with the folders and copied as a file, which
// fails: nothing of the copy stays, whether a folder of that name was there
// before or not.
TEST_F(FolderOperations, ACopyFailingOnALinkToAFolderLeavesNothingOfItself)
{
    MakeSource();
    WriteFile(Work("elsewhere/x.txt"), "x");
    // The link sits two levels down, so the copy fails after part of the tree is already written.
    ASSERT_TRUE(QFile::link(Work("elsewhere"), Work("src/sub/deeper/folder-link")));
    WriteFile(Work("dst/copy/old.txt"), "old");
    EXPECT_FALSE(handler.copy(Work("src"), Work("dst/copy"), nullptr));
    EXPECT_EQ(Tree(Work("dst")), QStringList({"copy/", "copy/old.txt=old"}));
    // The same failure with no folder at the destination beforehand: dst gains no "new" folder.
    EXPECT_FALSE(handler.copy(Work("src"), Work("dst/new"), nullptr));
    EXPECT_EQ(Tree(Work("dst")), QStringList({"copy/", "copy/old.txt=old"}));
    EXPECT_TRUE(journal.Has(kAssert, "Can't copy dir: " + Work("src/sub/deeper/folder-link"),
                            kCopyFolder));
}

// A copy onto the folder itself, under any spelling of its path or through a
// link, leaves the folder, its files' dates and its companion as they were.
TEST_F(FolderOperations, CopyOntoItselfChangesNothing)
{
    MakeSource();
    // The old date lets the check in the loop tell whether a.txt was written again by the copy.
    struct utimbuf old = {946684800, 946684800};  // 2000-01-01
    ASSERT_EQ(utime(Work("src/a.txt").toUtf8().constData(), &old), 0);
    QDir().mkpath(Work("links"));
    // links/up leads back to the work folder and links/to-src to src, giving four spellings of the
    // same folder in the loop below.
    ASSERT_TRUE(QFile::link(Work(), Work("links/up")));
    ASSERT_TRUE(QFile::link(Work("src"), Work("links/to-src")));
    for (const QString& destination : {Work("src"), Work("src/../src"), Work("links/up/src"),
                                       Work("links/to-src")}) {
        QString result;
        EXPECT_TRUE(handler.copy(Work("src"), destination, result, QString(), nullptr))
            << destination.toStdString();
        EXPECT_EQ(Tree(Work("src")), kSourceTree) << destination.toStdString();
        EXPECT_EQ(ReadFile(Work("._src")), QByteArray("fork of the folder"))
            << destination.toStdString();
        EXPECT_EQ(QFileInfo(Work("src/a.txt")).lastModified().toSecsSinceEpoch(), 946684800);
    }
    // No hidden folder and no new companion is left beside src after the four copies.
    EXPECT_EQ(Names(Work()), QStringList({"._src", "links", "src"}));
    EXPECT_TRUE(QFileInfo(Work("links/to-src")).isSymLink());
    EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
}

// A leftover ".~#~copy" with its own content is removed before the copy and logged as a debug
// line; stale.txt does not reach the result.
TEST_F(FolderOperations, AStaleHiddenFolderIsRemovedFirst)
{
    MakeSource();
    WriteFile(Work("dst/.~#~copy/stale.txt"), "stale");
    ASSERT_TRUE(handler.copy(Work("src"), Work("dst/copy"), nullptr));
    EXPECT_EQ(Tree(Work("dst/copy")), kSourceTree);
    EXPECT_EQ(Names(Work("dst")), QStringList({"._copy", "copy"}));
    EXPECT_TRUE(journal.Has(kDebug,
                            "Destination 'hidden' directory already exists: " +
                                Work("dst/.~#~copy"),
                            kCopyFolder));
}

TEST_F(FolderOperations, CopyIntoAMissingParentCannotGoUp)
{
    MakeSource();
    // The parent "nowhere" is not created; the copy fails and its last log line says it could not
    // go up from the destination.
    EXPECT_FALSE(handler.copy(Work("src"), Work("nowhere/new"), nullptr));
    ASSERT_FALSE(journal.lines.empty());
    EXPECT_EQ(journal.lines.back().location, kCopyFolder);
    EXPECT_TRUE(journal.lines.back().message.startsWith("Can't make cdUp: "));
    EXPECT_FALSE(Exists(Work("nowhere")));
}

// A destination inside src would make the copy contain itself; both one and two levels down are
// refused before anything is written.
TEST_F(FolderOperations, CopyIntoItselfIsRefused)
{
    MakeSource();
    for (const QString& destination : {Work("src/inner"), Work("src/sub/deeper/inner")}) {
        // Cleared each round so the exact comparison covers only the current call.
        journal.lines.clear();
        EXPECT_FALSE(handler.copy(Work("src"), destination, nullptr));
        EXPECT_EQ(journal.lines, std::vector<LogLine>({{kAssert,
                                                        "Can't copy a folder into itself: " +
                                                            Work("src"),
                                                        kCopyFolder}}));
    }
    EXPECT_EQ(Tree(Work("src")), kSourceTree);
}

TEST_F(FolderOperations, ACopiedFolderGetsItsSourcesDates)
{
    MakeSource();
    struct utimbuf old = {946684800, 946684800};  // 2000-01-01
    // The folder's own modification time, not a file's, is set back and must reach the copy.
    ASSERT_EQ(utime(Work("src").toUtf8().constData(), &old), 0);
    QDir().mkpath(Work("dst"));
    ASSERT_TRUE(handler.copy(Work("src"), Work("dst/copy"), nullptr));
    EXPECT_EQ(QFileInfo(Work("dst/copy")).lastModified().toSecsSinceEpoch(), 946684800);
    EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
}

// The file handler starts the framework layer for the dates itself: a
// program that started nothing gets them too.
TEST(FolderOperationsWithoutFramework, ACopiedFolderGetsItsSourcesDates)
{
    // No FrameworkTest here; the handler and journal are plain locals.
    TestHandler handler;
    LogJournal journal;
    WriteFile(Work("src/a.txt"), "alpha");
    struct utimbuf old = {946684800, 946684800};  // 2000-01-01
    ASSERT_EQ(utime(Work("src").toUtf8().constData(), &old), 0);
    QDir().mkpath(Work("dst"));
    ASSERT_TRUE(handler.copy(Work("src"), Work("dst/copy"), nullptr));
    EXPECT_EQ(QFileInfo(Work("dst/copy")).lastModified().toSecsSinceEpoch(), 946684800);
    EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
}

// A name Windows refuses ('?') exists for Qt but not for the Win32 calls:
// the framework's exception becomes one log line with its description.
TEST_F(FolderOperations, DatesThatCannotBeCopiedAreLogged)
{
    QDir().mkpath(Work("bad?name"));
    QDir().mkpath(Work("good"));
    // Qt can create and list "bad?name", but the Win32 layer cannot open it, so copying its dates
    // fails.
    handler.CopyDateTimeInfo(QFileInfo(Work("bad?name")), QFileInfo(Work("good")));
    ASSERT_EQ(journal.lines.size(), 1u);
    // The message names the destination in Win32 form, followed by the framework's description of
    // the error.
    const QString prefix = "Cannot copy the datetime info for folder '" +
                           GBQCNativePath::toWin32(Work("good")) + "': ";
    EXPECT_EQ(journal.lines[0].severity, kAssert);
    EXPECT_EQ(journal.lines[0].location, QString("FileHandler::CopyDateTimeInfo"));
    EXPECT_TRUE(journal.lines[0].message.startsWith(prefix)) << journal.lines[0];
    // Longer than the prefix, so a description follows the colon.
    EXPECT_GT(journal.lines[0].message.size(), prefix.size());
    // Nothing happens unless both exist.
    journal.lines.clear();
    // The destination does not exist, so nothing is tried and nothing is logged.
    handler.CopyDateTimeInfo(QFileInfo(Work("bad?name")), QFileInfo(Work("missing")));
    EXPECT_TRUE(journal.lines.empty());
}

// On one volume the folder and its companion both move, "._src" becoming "._moved" beside the new
// folder.
TEST_F(FolderOperations, RenameFolderOnOneVolumeMovesItAndItsCompanion)
{
    MakeSource();
    QDir().mkpath(Work("to"));
    QString result;
    ASSERT_TRUE(handler.rename(Work("src"), Work("to/moved"), result, QString(), true, nullptr));
    EXPECT_EQ(result, Work("to/moved"));
    EXPECT_EQ(Tree(Work("to/moved")), kSourceTree);
    EXPECT_EQ(Names(Work("to")), QStringList({"._moved", "moved"}));
    EXPECT_FALSE(Exists(Work("src")));
    EXPECT_FALSE(Exists(Work("._src")));
}

// drive_c lies on another volume, so the tree is copied there and then removed from the work
// folder.
TEST_F(FolderOperations, RenameFolderAcrossVolumesCopiesAndRemoves)
{
    MakeSource();
    const QString driveC = QString::fromStdString(TestSandboxRoot()) + "/drive_c";
    QDir().mkpath(driveC);
    QString result;
    ASSERT_TRUE(handler.rename(Work("src"), driveC + "/moved", result, QString(), true, nullptr));
    EXPECT_EQ(result, driveC + "/moved");
    EXPECT_EQ(Tree(driveC + "/moved"), kSourceTree);
    EXPECT_TRUE(Exists(driveC + "/._moved"));
    EXPECT_FALSE(Exists(Work("src")));
    // removeFolder leaves the folder's companion where it was.
    EXPECT_TRUE(Exists(Work("._src")));
}

TEST_F(FolderOperations, RemoveFolderRenamesFirstAndRemovesEverything)
{
    MakeSource();
    // The folder takes a name other than "src", so "._src" is not its companion and stays in the
    // work folder, as the Names check below shows.
    ASSERT_TRUE(QFile::rename(Work("src"), Work("Reports")));
    std::vector<QStringList> seen;
    // Records the names in each folder handed to UnlockFolder; the first record is taken right
    // after the folder was renamed aside.
    class Watching : public TestHandler {
    public:
        explicit Watching(std::vector<QStringList>& seen) : mSeen(seen) {}

    protected:
        void UnlockFolder(const QString& path) override { mSeen.push_back(Names(path)); }

    private:
        std::vector<QStringList>& mSeen;
    } watching(seen);
    // Everything under Reports is removed and Reports itself is gone.
    ASSERT_TRUE(watching.removeFolder(Work("Reports")));
    EXPECT_EQ(Names(Work()), QStringList({"._src"}));
    // Right after the rename the parent holds the hidden name in its place.
    ASSERT_FALSE(seen.empty());
    QStringList first = seen.front();
    // With the unrelated companion taken out, only the hidden name must be left in the first
    // record.
    first.removeAll("._src");
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\.~#~_del_rts_[0-9]{1,3}$").match(first[0]).hasMatch())
        << first[0].toStdString();
}

TEST_F(FolderOperations, HiddenRemovalNamesNeverDoubleThePrefix)
{
    // A folder whose name already begins with the hidden prefix, as a leftover of an earlier
    // removal would.
    const QString leftover = ".~#~_del_ab";
    WriteFile(Work(leftover + "/x.txt"), "x");
    std::vector<QStringList> seen;
    class Watching : public TestHandler {
    public:
        explicit Watching(std::vector<QStringList>& seen) : mSeen(seen) {}

    protected:
        void UnlockFolder(const QString& path) override { mSeen.push_back(Names(path)); }

    private:
        std::vector<QStringList>& mSeen;
    } watching(seen);
    ASSERT_TRUE(watching.removeFolder(Work(leftover)));
    ASSERT_FALSE(seen.empty());
    ASSERT_EQ(seen.front().size(), 1);
    // The new name only adds a number to the leftover's name, not a second ".~#~_del_" prefix.
    EXPECT_TRUE(QRegularExpression("^\\.~#~_del_ab_[0-9]{1,3}$").match(seen.front()[0]).hasMatch())
        << seen.front()[0].toStdString();
    EXPECT_TRUE(Names(Work()).isEmpty());
}

// A missing path and a regular file both return true and the file is left as it is; an empty
// folder is removed; none of these logs a line.
TEST_F(FolderOperations, RemoveFolderOfMissingFileOrEmptyFolder)
{
    EXPECT_TRUE(handler.removeFolder(Work("missing")));
    WriteFile(Work("file.txt"), "f");
    EXPECT_TRUE(handler.removeFolder(Work("file.txt")));
    EXPECT_TRUE(Exists(Work("file.txt")));
    QDir().mkpath(Work("empty"));
    EXPECT_TRUE(handler.removeFolder(Work("empty")));
    EXPECT_FALSE(Exists(Work("empty")));
    EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
}

TEST_F(FolderOperations, LeftoversStayHiddenAndAreLoggedButTheResultIsTrue)
{
    MakeSource();
    FaultyPrimitives faulty;
    // Only removing b.txt fails, so everything else under src is removed.
    faulty.Fail("removeFile", -1, "b.txt");
    // True although b.txt stays: the path src is free and what is left sits under hidden names.
    ASSERT_TRUE(handler.removeFolder(Work("src")));
    EXPECT_FALSE(Exists(Work("src")));
    QStringList left = Names(Work());
    left.removeAll("._src");
    ASSERT_EQ(left.size(), 1);
    const QString hidden = left[0];
    EXPECT_TRUE(hidden.startsWith(".~#~_del_src_"));
    // The subfolder was renamed out of the way in its turn and keeps b.txt.
    const QStringList inside = Names(Work(hidden));
    ASSERT_EQ(inside.size(), 1);
    EXPECT_TRUE(inside[0].startsWith(".~#~_del_sub_"));
    EXPECT_EQ(Tree(Work(hidden)), QStringList({inside[0] + "/", inside[0] + "/b.txt=beta"}));
    // Three assert lines: the file, the hidden subfolder still holding it, and the outer hidden
    // folder.
    EXPECT_TRUE(journal.Has(kAssert, "Can't remove file: b.txt", kRemoveFolder));
    EXPECT_TRUE(journal.Has(kAssert, "Can't remove subfolder: " + inside[0], kRemoveFolder));
    EXPECT_TRUE(journal.Has(kAssert, "Can't remove subfolder: " + hidden, kRemoveFolder));
    // As with the file removals, faulty counts the waits the handler makes between failed tries.
    EXPECT_EQ(faulty.waits.size(), 20u);
}

TEST_F(FolderOperations, RemoveFolderOfALinkRemovesTheLinkOnly)
{
    WriteFile(Work("target/keep.txt"), "keep");
    ASSERT_TRUE(QFile::link(Work("target"), Work("link")));
    // removeFolder on a link to a folder removes only the link; target keeps its content.
    ASSERT_TRUE(handler.removeFolder(Work("link")));
    EXPECT_EQ(Tree(Work()), QStringList({"target/", "target/keep.txt=keep"}));
}

TEST_F(FolderOperations, CleanupFolderWithAFilter)
{
    WriteFile(Work("f/tmp1"), "1");
    WriteFile(Work("f/tmp2/x"), "2");
    WriteFile(Work("f/data"), "d");
    WriteFile(Work("f/.tmp3"), "3");
    // The filter matches names starting with "tmp": the file tmp1 and the folder tmp2 with its
    // content go, while ".tmp3" and data stay.
    ASSERT_TRUE(handler.cleanupFolder(Work("f"), QRegExp("^tmp")));
    EXPECT_EQ(Tree(Work("f")), QStringList({".tmp3=3", "data=d"}));
    // Without a filter everything inside goes but the folder f itself stays.
    ASSERT_TRUE(handler.cleanupFolder(Work("f")));
    EXPECT_TRUE(Exists(Work("f")));
    EXPECT_TRUE(Names(Work("f")).isEmpty());
    // A missing folder returns false with one assert line.
    EXPECT_FALSE(handler.cleanupFolder(Work("missing")));
    EXPECT_TRUE(journal.Has(kAssert, "Can't find folder: " + Work("missing"), kCleanupFolder));
}

TEST_F(FolderOperations, CleanupFolderGoesOnAfterAFailure)
{
    WriteFile(Work("f/a"), "a");
    WriteFile(Work("f/b"), "b");
    FaultyPrimitives faulty;
    // Removing f/a fails, yet f/b is still removed; the result is false and the failure is logged.
    faulty.Fail("removeFile", -1, "f/a");
    EXPECT_FALSE(handler.cleanupFolder(Work("f")));
    EXPECT_EQ(Names(Work("f")), QStringList({"a"}));
    EXPECT_TRUE(journal.Has(kAssert, "File can not be removed: " + Work("f/a"), kCleanupFolder));
}

TEST_F(FolderOperations, SetRWPermissionsLeavesHiddenEntriesAlone)
{
    WriteFile(Work("p/file"), "f");
    WriteFile(Work("p/.hidden"), "h");
    WriteFile(Work("p/sub/inner"), "i");
    for (const char* name : {"p/file", "p/.hidden", "p/sub/inner"})
        ASSERT_TRUE(QFile::setPermissions(Work(name), QFile::Permissions()));
    EXPECT_TRUE(handler.setRWPermissions(Work("p")));
    // Returns the permission bits of a path, or -1 when stat fails.
    const auto mode = [](const QString& path) {
        struct stat info;
        return stat(path.toUtf8().constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    // Owner read and write are set on files at every depth.
    EXPECT_EQ(mode(Work("p/file")) & 0600, 0600);
    EXPECT_EQ(mode(Work("p/sub/inner")) & 0600, 0600);
    // The dot file keeps no permissions at all.
    EXPECT_EQ(mode(Work("p/.hidden")), 0);
    // A missing folder returns false, and no log line is written for it, as the empty journal
    // shows.
    EXPECT_FALSE(handler.setRWPermissions(Work("missing")));
    EXPECT_TRUE(journal.lines.empty());
}

}  // namespace
