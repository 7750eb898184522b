// File operations on real files with their AppleDouble companions: copies
// through hidden names, renames, removals, the recycle bin and reading.
#include <windows.h>

#include "FileHandlerTestSupport.h"
#include "StandIn.h"

using namespace FileHandlerTests;

namespace {

// Locations that the handler puts on its log lines; tests compare them with the location field of
// each LogLine in the journal.
const QString kCopy = "FileHandler::copy";
const QString kCopyFile = "FileHandler::copyFile";
const QString kRename = "FileHandler::rename";
const QString kRenameFile = "FileHandler::renameFile";
const QString kRemove = "FileHandler::remove";

// Fixture giving each test a fresh TestHandler and LogJournal; gtest builds a new fixture for
// every test, so journal.lines holds only the lines logged during that test.
class FileOperations : public ::testing::Test {
protected:
    TestHandler handler;
    LogJournal journal;
};

// The companion "._a.txt" follows the file and is named after the destination, "._b.txt"; the
// source and its companion stay where they were.
TEST_F(FileOperations, CopyCarriesTheCompanionUnderTheNewName)
{
    WriteFile(Work("src/a.txt"), "alpha");
    WriteFile(Work("src/._a.txt"), "fork");
    QDir().mkpath(Work("dst"));
    QString result;
    // This overload also fills result with the path the file was copied to.
    ASSERT_TRUE(handler.copy(Work("src/a.txt"), Work("dst/b.txt"), result, "hint", nullptr));
    EXPECT_EQ(result, Work("dst/b.txt"));
    EXPECT_EQ(Tree(Work("dst")), QStringList({"._b.txt=fork", "b.txt=alpha"}));
    EXPECT_EQ(Tree(Work("src")), QStringList({"._a.txt=fork", "a.txt=alpha"}));
    // The streamed front() is only evaluated when the expectation fails, that is when lines is not
    // empty.
    EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
}

// "._._a.txt" sits where the companion of "._a.txt" would be; since no "._._b.txt" appears, a
// companion given as the source is copied alone.
TEST_F(FileOperations, CopyOfACompanionNeverLooksForItsCompanion)
{
    WriteFile(Work("src/._a.txt"), "fork");
    WriteFile(Work("src/._._a.txt"), "not a companion of a companion");
    QDir().mkpath(Work("dst"));
    // Shorter overload without result or hint, used where only the success flag matters.
    ASSERT_TRUE(handler.copy(Work("src/._a.txt"), Work("dst/._b.txt"), nullptr));
    EXPECT_EQ(Tree(Work("dst")), QStringList({"._b.txt=fork"}));
}

TEST_F(FileOperations, CopyOfAMissingSourceCreatesNothing)
{
    QDir().mkpath(Work("dst"));
    // The copy gives up before touching dst: it returns false and logs exactly one assert line
    // naming the missing source.
    EXPECT_FALSE(handler.copy(Work("missing.txt"), Work("dst/x.txt"), nullptr));
    EXPECT_EQ(journal.lines, std::vector<LogLine>({{kAssert, "File does not exists: " +
                                                                 Work("missing.txt"),
                                                    kCopy}}));
    EXPECT_TRUE(Names(Work("dst")).isEmpty());
}

// The old x.txt is replaced, and no ".~#~x.txt" remains in dst, so the hidden copy ended up under
// the final name.
TEST_F(FileOperations, ASuccessfulCopyReplacesTheDestinationAndLeavesNoHiddenEntry)
{
    WriteFile(Work("new.txt"), "new");
    WriteFile(Work("dst/x.txt"), "old");
    ASSERT_TRUE(handler.copy(Work("new.txt"), Work("dst/x.txt"), nullptr));
    EXPECT_EQ(Tree(Work("dst")), QStringList({"x.txt=new"}));
}

TEST_F(FileOperations, AFailingCopyKeepsTheOldDestination)
{
    // Failures are injected only while faulty lives; here the copyFile primitive fails, with no
    // path given to narrow it.
    FaultyPrimitives faulty;
    faulty.Fail("copyFile", -1);
    WriteFile(Work("new.txt"), "new");
    WriteFile(Work("dst/x.txt"), "old");
    EXPECT_FALSE(handler.copy(Work("new.txt"), Work("dst/x.txt"), nullptr));
    EXPECT_EQ(Tree(Work("dst")), QStringList({"x.txt=old"}));
    // The message names the hidden path "dst/.~#~x.txt". So the bytes are copied to a hidden name
    // first, and the old x.txt is not touched until that copy succeeds.
    EXPECT_EQ(journal.lines, std::vector<LogLine>({{kAssert,
                                                    "Can't copy file: " + Work("dst/.~#~x.txt") +
                                                        "Injected failure",
                                                    kCopyFile}}));
}

// A leftover ".~#~x.txt" does not block the copy: it is removed, one debug line records it, and
// the new content lands in x.txt.
TEST_F(FileOperations, AStaleHiddenCopyIsRemovedWithADebugLine)
{
    WriteFile(Work("new.txt"), "new");
    WriteFile(Work("dst/.~#~x.txt"), "stale");
    ASSERT_TRUE(handler.copy(Work("new.txt"), Work("dst/x.txt"), nullptr));
    EXPECT_EQ(Tree(Work("dst")), QStringList({"x.txt=new"}));
    EXPECT_EQ(journal.lines,
              std::vector<LogLine>({{kDebug,
                                     "Temporary 'hidden' file already exists: " +
                                         Work("dst/.~#~x.txt"),
                                     kCopyFile}}));
}

// A failed copy leaves nothing of itself, its hidden copy included.
TEST_F(FileOperations, AFinalRenameThatFailsLeavesNothingOfTheCopy)
{
    FaultyPrimitives faulty;
    // Only renames of paths containing ".~#~" fail, which hits the last step, moving the hidden
    // copy onto x.txt.
    faulty.Fail("rename", 1, ".~#~");
    WriteFile(Work("new.txt"), "new");
    QDir().mkpath(Work("dst"));
    EXPECT_FALSE(handler.copy(Work("new.txt"), Work("dst/x.txt"), nullptr));
    // The directory listing is streamed on failure to show which hidden entry was left behind.
    EXPECT_TRUE(Names(Work("dst")).isEmpty()) << Names(Work("dst")).join(' ').toStdString();
    EXPECT_TRUE(journal.Has(kAssert, "Can't create destination file: " + Work("dst/x.txt"),
                            kCopyFile));
}

// Held as Windows holds a file open without delete sharing: it can be neither
// removed nor renamed aside.
TEST_F(FileOperations, ADestinationThatCannotBeReplacedLeavesNothingOfTheCopy)
{
    // Both ways of getting the old x.txt out of the way fail for that path, so the hidden copy
    // cannot take its place.
    FaultyPrimitives faulty;
    faulty.Fail("removeFile", -1, "dst/x.txt");
    faulty.Fail("rename", -1, "dst/x.txt");
    WriteFile(Work("new.txt"), "new");
    WriteFile(Work("dst/x.txt"), "old");
    EXPECT_FALSE(handler.copy(Work("new.txt"), Work("dst/x.txt"), nullptr));
    // The old file keeps its content and the hidden copy is gone again.
    EXPECT_EQ(Tree(Work("dst")), QStringList({"x.txt=old"}));
    EXPECT_TRUE(journal.Has(kAssert,
                            "Can't copy file, a file with the same name existed: " +
                                Work("dst/x.txt"),
                            kCopyFile));
}

// A copy onto the file itself, under any spelling of its path or through a
// link, leaves the file and its companion as they were.
TEST_F(FileOperations, CopyOntoItselfChangesNothing)
{
    WriteFile(Work("a.txt"), "alpha");
    WriteFile(Work("._a.txt"), "fork");
    QDir().mkpath(Work("sub"));
    // sub/up leads back to the work folder, so "sub/up/a.txt" reaches a.txt through a folder link,
    // while "sub/to-a" is a link to the file itself.
    ASSERT_TRUE(QFile::link(Work(), Work("sub/up")));
    ASSERT_TRUE(QFile::link(Work("a.txt"), Work("sub/to-a")));
    // Taken before the loop so the final comparison shows that no hidden copy or new companion was
    // left in the work folder.
    const QStringList before = Names(Work());
    for (const QString& destination : {Work("a.txt"), Work("sub/../a.txt"), Work("./a.txt"),
                                       Work("sub/up/a.txt"), Work("sub/to-a")}) {
        QString result;
        EXPECT_TRUE(handler.copy(Work("a.txt"), destination, result, QString(), nullptr))
            << destination.toStdString();
        // The result is the destination's absolute path as spelled, not the file it resolves to:
        // for "sub/to-a" it stays the link's path.
        EXPECT_EQ(result, QFileInfo(destination).absoluteFilePath());
        EXPECT_EQ(ReadFile(Work("a.txt")), QByteArray("alpha")) << destination.toStdString();
        EXPECT_EQ(ReadFile(Work("._a.txt")), QByteArray("fork")) << destination.toStdString();
    }
    // From a link onto what it leads to.
    EXPECT_TRUE(handler.copy(Work("sub/to-a"), Work("a.txt"), nullptr));
    EXPECT_EQ(ReadFile(Work("._a.txt")), QByteArray("fork"));
    EXPECT_EQ(Names(Work()), before);
    EXPECT_EQ(Names(Work("sub")), QStringList({"to-a", "up"}));
    // The link is not replaced by a regular file.
    EXPECT_TRUE(QFileInfo(Work("sub/to-a")).isSymLink());
    EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
}

// The companion moves with the file into sub and is renamed "._b.txt"; nothing is left at the old
// place.
TEST_F(FileOperations, RenameMovesTheFileAndItsCompanion)
{
    WriteFile(Work("a.txt"), "alpha");
    WriteFile(Work("._a.txt"), "fork");
    QDir().mkpath(Work("sub"));
    QString result;
    // The boolean is false here; the tests that rename onto an existing target pass true.
    ASSERT_TRUE(handler.rename(Work("a.txt"), Work("sub/b.txt"), result, QString(), false,
                               nullptr));
    EXPECT_EQ(result, Work("sub/b.txt"));
    EXPECT_EQ(Tree(Work()), QStringList({"sub/", "sub/._b.txt=fork", "sub/b.txt=alpha"}));
    EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
}

TEST_F(FileOperations, RenameReplacesAnExistingTarget)
{
    WriteFile(Work("a.txt"), "alpha");
    WriteFile(Work("b.txt"), "old");
    // With true the existing b.txt is replaced: its old content is gone and only the moved file
    // remains under that name.
    ASSERT_TRUE(handler.rename(Work("a.txt"), Work("b.txt"), true, nullptr));
    EXPECT_EQ(Tree(Work()), QStringList({"b.txt=alpha"}));
}

// The existing target that a rename removes is never the source itself.
TEST_F(FileOperations, RenameOntoItselfChangesNothing)
{
    WriteFile(Work("a.txt"), "alpha");
    WriteFile(Work("._a.txt"), "fork");
    QString result;
    ASSERT_TRUE(handler.rename(Work("a.txt"), Work("a.txt"), result, QString(), true, nullptr));
    EXPECT_EQ(result, Work("a.txt"));
    QDir().mkpath(Work("sub"));
    ASSERT_TRUE(handler.rename(Work("a.txt"), Work("sub/../a.txt"), true, nullptr));
    ASSERT_TRUE(handler.renameAddPrefix(Work("a.txt"), "a.txt", nullptr));
    ASSERT_TRUE(handler.rename(Work("sub"), Work("sub"), true, nullptr));
    ASSERT_TRUE(handler.renameAddPrefix(Work("sub"), "sub", nullptr));
    EXPECT_EQ(Tree(Work()), QStringList({"._a.txt=fork", "a.txt=alpha", "sub/"}));
    EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
}

TEST_F(FileOperations, RemoveTakesTheCompanionToo)
{
    WriteFile(Work("a.txt"), "alpha");
    WriteFile(Work("._a.txt"), "fork");
    WriteFile(Work("b.txt"), "beta");
    // The companion "._a.txt" is removed along with a.txt, and the unrelated b.txt stays.
    ASSERT_TRUE(handler.remove(Work("a.txt"), true));
    EXPECT_EQ(Tree(Work()), QStringList({"b.txt=beta"}));
}

TEST_F(FileOperations, RemovingACompanionDoesNotLookForItsCompanion)
{
    // "._._a.txt" has the name a companion of "._a.txt" would have; removing "._a.txt" leaves it.
    WriteFile(Work("._a.txt"), "fork");
    WriteFile(Work("._._a.txt"), "stays");
    ASSERT_TRUE(handler.removeFile(Work("._a.txt")));
    EXPECT_EQ(Tree(Work()), QStringList({"._._a.txt=stays"}));
    // Asked for the companion of a companion, removeDotUnderscore returns false and removes
    // nothing, not even the given file.
    EXPECT_FALSE(handler.removeDotUnderscore(Work("._._a.txt")));
    EXPECT_TRUE(Exists(Work("._._a.txt")));
}

TEST_F(FileOperations, RemoveDotUnderscoreRemovesOnlyTheCompanion)
{
    WriteFile(Work("a.txt"), "alpha");
    WriteFile(Work("._a.txt"), "fork");
    // True when a companion was removed; the file itself stays, and the second call returns false
    // because no companion is left.
    EXPECT_TRUE(handler.removeDotUnderscore(Work("a.txt")));
    EXPECT_EQ(Tree(Work()), QStringList({"a.txt=alpha"}));
    EXPECT_FALSE(handler.removeDotUnderscore(Work("a.txt")));
}

TEST_F(FileOperations, RemoveOfAMissingPathIsDoneWithOneDebugLine)
{
    // A missing path counts as removed: true, with one debug line rather than an assert.
    EXPECT_TRUE(handler.remove(Work("missing"), false));
    EXPECT_EQ(journal.lines, std::vector<LogLine>({{kDebug, "File does not exists: " +
                                                                Work("missing"),
                                                    kRemove}}));
}

TEST_F(FileOperations, RemoveOfALinkRemovesTheLinkOnly)
{
    WriteFile(Work("target/keep.txt"), "keep");
    ASSERT_TRUE(QFile::link(Work("target"), Work("link")));
    // The link is removed and the folder it led to keeps its content.
    ASSERT_TRUE(handler.remove(Work("link"), true));
    EXPECT_EQ(Tree(Work()), QStringList({"target/", "target/keep.txt=keep"}));
}

TEST_F(FileOperations, RenameFEIsOneRenameRefusedOverAnExistingFile)
{
    WriteFile(Work("a.txt"), "alpha");
    WriteFile(Work("b.txt"), "beta");
    // renameFE does not replace b.txt: it returns false and both files keep their content.
    EXPECT_FALSE(handler.renameFE(Work("a.txt"), Work("b.txt")));
    EXPECT_EQ(Tree(Work()), QStringList({"a.txt=alpha", "b.txt=beta"}));
    EXPECT_TRUE(handler.renameFE(Work("a.txt"), Work("c.txt")));
    EXPECT_EQ(Tree(Work()), QStringList({"b.txt=beta", "c.txt=alpha"}));
    // Never a copy: another file system refuses.
    EXPECT_FALSE(handler.renameFE(Work("c.txt"), "/dev/shm/never-here.txt"));
    EXPECT_FALSE(Exists("/dev/shm/never-here.txt"));
}

TEST_F(FileOperations, RenameAcrossVolumesCopiesThenRemoves)
{
    // drive_c under the sandbox root lies on another volume, so this rename copies the file and
    // then removes the source.
    const QString driveC = QString::fromStdString(TestSandboxRoot()) + "/drive_c";
    WriteFile(Work("a.txt"), "alpha");
    WriteFile(Work("._a.txt"), "fork");
    QDir().mkpath(driveC + "/in");
    QString result;
    ASSERT_TRUE(handler.rename(Work("a.txt"), driveC + "/in/b.txt", result, QString(), true,
                               nullptr));
    EXPECT_EQ(result, driveC + "/in/b.txt");
    // Both the file and its companion arrive under the new name and the work folder is left empty.
    EXPECT_EQ(Tree(driveC + "/in"), QStringList({"._b.txt=fork", "b.txt=alpha"}));
    EXPECT_TRUE(Names(Work()).isEmpty());
}

TEST_F(FileOperations, AFailedCrossVolumeRemovalTakesTheCopyBack)
{
    FaultyPrimitives faulty;
    // Removing the source a.txt after the copy fails, so the rename has to undo its copy.
    faulty.Fail("removeFile", -1, "work/a.txt");
    const QString driveC = QString::fromStdString(TestSandboxRoot()) + "/drive_c";
    WriteFile(Work("a.txt"), "alpha");
    QDir().mkpath(driveC + "/in");
    // The copied b.txt is removed again and the source a.txt stays, with an assert line from
    // renameFile.
    EXPECT_FALSE(handler.rename(Work("a.txt"), driveC + "/in/b.txt", true, nullptr));
    EXPECT_TRUE(Names(driveC + "/in").isEmpty());
    EXPECT_EQ(Tree(Work()), QStringList({"a.txt=alpha"}));
    EXPECT_TRUE(journal.Has(kAssert, "Failed to remove file: " + Work("a.txt"), kRenameFile));
    // faulty also records the waits the handler makes between failed removal tries, so a change in
    // how long it keeps retrying shows up here.
    EXPECT_EQ(faulty.waits.size(), 20u);
}

TEST_F(FileOperations, RenameAddPrefixGivesANewNameInTheSameFolder)
{
    WriteFile(Work("f/a.txt"), "alpha");
    WriteFile(Work("f/._a.txt"), "fork");
    WriteFile(Work("d/inner.txt"), "inner");
    WriteFile(Work("renamed/old.txt"), "in the way");
    // renameAddPrefix takes a bare new name, not a path: the file stays in f and its companion is
    // renamed to "._x_a.txt".
    ASSERT_TRUE(handler.renameAddPrefix(Work("f/a.txt"), "x_a.txt", nullptr));
    // "renamed" already exists: d replaces it and a debug line is logged, so old.txt is gone and
    // inner.txt is under the new name.
    ASSERT_TRUE(handler.renameAddPrefix(Work("d"), "renamed", nullptr));
    EXPECT_EQ(Tree(Work()), QStringList({"f/", "f/._x_a.txt=fork", "f/x_a.txt=alpha",
                                         "renamed/", "renamed/inner.txt=inner"}));
    EXPECT_TRUE(journal.Has(kDebug, "Destination directory already exists: " + Work("renamed"),
                            "FileHandler::renameAddPrefix"));
    // A missing source gives false and one assert line.
    EXPECT_FALSE(handler.renameAddPrefix(Work("nothing"), "x", nullptr));
    EXPECT_TRUE(journal.Has(kAssert, "File or folder does not exists: " + Work("nothing"),
                            "FileHandler::renameAddPrefix"));
}

// The repair itself cannot be watched here: the tests run as the superuser,
// whom every file lets read and write.
TEST_F(FileOperations, CopyFromReadonlyCopies)
{
    WriteFile(Work("ro.txt"), "data");
    // Only read permission for others is left on the source.
    ASSERT_TRUE(QFile::setPermissions(Work("ro.txt"), QFile::ReadOther));
    QDir().mkpath(Work("dst"));
    ASSERT_TRUE(handler.copyFromReadonlyAddPrefix(Work("ro.txt"), Work("dst/ro.txt"), nullptr));
    EXPECT_EQ(ReadFile(Work("dst/ro.txt")), QByteArray("data"));
    // A missing source returns false with an assert line naming it.
    EXPECT_FALSE(handler.copyFromReadonlyAddPrefix(Work("none"), Work("dst/none"), nullptr));
    EXPECT_TRUE(journal.Has(kAssert, "File or folder does not exists: " + Work("none"),
                            "FileHandler::copyFromReadonlyAddPrefix"));
}

TEST_F(FileOperations, ReadFile)
{
    // The length 6 is passed so the leading NUL byte does not end the array; readFile must return
    // all six bytes.
    WriteFile(Work("data.bin"), QByteArray("\x00\x01\x02xyz", 6));
    bool ok = false;
    EXPECT_EQ(handler.readFile(Work("data.bin"), &ok), QByteArray("\x00\x01\x02xyz", 6));
    EXPECT_TRUE(ok);
    // On a missing file readFile returns an empty array and sets ok to false; its single log line
    // carries the system's error text as the message.
    EXPECT_TRUE(handler.readFile(Work("missing"), &ok).isEmpty());
    EXPECT_FALSE(ok);
    ASSERT_EQ(journal.lines.size(), 1u);
    EXPECT_EQ(journal.lines[0].severity, kAssert);
    EXPECT_EQ(journal.lines[0].location, QString("FileHandler::readFile"));
    EXPECT_EQ(journal.lines[0].message, QString("No such file or directory"));
}

// Shorter paths go to the stand-in's recycle bin; from 260 characters on the
// file is deleted for good.
TEST_F(FileOperations, MoveToRecycleBin)
{
    const QString driveC = QString::fromStdString(TestSandboxRoot()) + "/drive_c";
    WriteFile(driveC + "/bin-me.txt", "gone");
    // The file leaves its folder and the recycle bin folder under the sandbox root gets at least
    // one entry.
    ASSERT_TRUE(handler.moveToRecycleBin(driveC + "/bin-me.txt"));
    EXPECT_FALSE(Exists(driveC + "/bin-me.txt"));
    const QString bin = QString::fromStdString(TestSandboxRoot()) + "/recycle_bin";
    EXPECT_TRUE(QDir(bin).exists());
    EXPECT_FALSE(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // "C:\" + folder + "\" + name: 259 and 260 characters.
    const QString folder = driveC + "/" + QString(120, 'd');
    // 3 + 120 + 1 + 135 = 259 characters for shortName and 3 + 120 + 1 + 136 = 260 for longName,
    // the first length that is deleted for good.
    const QString shortName = QString(259 - 3 - 120 - 1, 'a');
    const QString longName = QString(260 - 3 - 120 - 1, 'b');
    WriteFile(folder + "/" + shortName, "short");
    WriteFile(folder + "/" + longName, "long");
    // Counted after the first recycle so that only the two calls below are measured.
    const int before = QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    ASSERT_TRUE(handler.moveToRecycleBin(folder + "/" + shortName));
    ASSERT_TRUE(handler.moveToRecycleBin(folder + "/" + longName));
    EXPECT_TRUE(Names(folder).isEmpty());
    // The recycled item and its record of where it came from.
    EXPECT_EQ(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), before + 2);
    // A missing file cannot be recycled and returns false.
    EXPECT_FALSE(handler.moveToRecycleBin(driveC + "/missing.txt"));
}

}  // namespace
