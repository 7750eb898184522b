// Copies and moves onto a destination that already holds data: whatever
// fails (a write that runs out of room, a folder that may not change, a name
// too long for the hidden copy, a companion that cannot follow), the old
// destination stays whole until its replacement is, and a crash at any step
// leaves it under a name next to the target.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "FileHandlerTestSupport.h"
#include "FrameworkTestSupport.h"
#include "GBQCNativePath.h"
#include "TestChild.h"
#include "TestLimits.h"

using namespace FileHandlerTests;

namespace {

const QByteArray kOld = "OLD-DATA";
const QByteArray kOldFork = "OLD-FORK";
const QByteArray kNew = "NEW-DATA";
const QByteArray kNewFork = "NEW-FORK";
// Over the write limit of the tests that set one, which the small files are not.
const QByteArray kLarge(200 * 1024, 'L');
constexpr rlim_t kWriteLimit = 64 * 1024;

QString DriveCFolder(const QString& below = QString())
{
    const QString root = QString::fromStdString(TestSandboxRoot()) + "/drive_c";
    QDir().mkpath(root);
    return below.isEmpty() ? root : root + "/" + below;
}

QString ResultText(bool result)
{
    return result ? "true" : "false";
}

void SetFolderMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// Folder copies carry their dates through the framework.
class ReplaceKeepsTheOld : public FrameworkTest {
protected:
    void TearDown() override
    {
        // A folder left without write permission would outlive the sandbox.
        for (const QString& folder : {Work("ro"), Work("src")})
            if (QFileInfo::exists(folder))
                chmod(QFile::encodeName(folder).constData(), 0755);
        FrameworkTest::TearDown();
    }

    TestHandler handler;
    LogJournal journal;
};

// The copy of a move between drives fails part way: it leaves nothing of
// itself, and the destination it never replaced is not taken back either.
TEST_F(ReplaceKeepsTheOld, AMoveAcrossDrivesWhoseCopyFailsKeepsTheOldDestination)
{
    const QString longName = QString(253, 'n');
    const struct {
        const char* what;
        QString name;
        bool folder;
        bool limit;
    } cases[] = {
        {"a file over the write limit", "big.bin", false, true},
        {"a folder holding a file over the write limit", "dir", true, true},
        {"a name too long for the hidden copy", longName, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(Work("src")).removeRecursively();
        QDir(DriveCFolder("in")).removeRecursively();
        if (c.folder) {
            WriteFile(Work("src/") + c.name + "/small.txt", kNew);
            WriteFile(Work("src/") + c.name + "/big.bin", kLarge);
            WriteFile(DriveCFolder("in/") + c.name + "/old.txt", kOld);
        } else {
            WriteFile(Work("src/") + c.name, c.limit ? kLarge : kNew);
            WriteFile(DriveCFolder("in/") + c.name, kOld);
        }
        const QStringList source = Tree(Work("src"));
        const QStringList destination = Tree(DriveCFolder("in"));
        const std::string moved = RunInChild([&] {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.limit)
                limit.reset(new FileSizeLimit(kWriteLimit));
            TestHandler mover;
            const bool moved =
                mover.rename(Work("src/") + c.name, DriveCFolder("in/") + c.name, true, nullptr);
            return ResultText(moved).toStdString();
        });
        EXPECT_EQ(moved, "false");
        EXPECT_EQ(Tree(DriveCFolder("in")), destination);
        EXPECT_EQ(Tree(Work("src")), source);
    }
}

// The source's folder may not change: the move is refused (after its
// retries), and the destination it was to replace is as it was.
TEST_F(ReplaceKeepsTheOld, AMoveOnOneDriveOutOfAFolderThatIsNotWritableKeepsTheOldDestination)
{
    WriteFile(Work("ro/x.txt"), kNew);
    WriteFile(Work("ro/d/inner.txt"), kNew);
    WriteFile(Work("dst/x.txt"), kOld);
    WriteFile(Work("dst/d/old.txt"), kOld);
    const QStringList before = Tree(Work());
    SetFolderMode(Work("ro"), 0555);
    FaultyPrimitives counting;
    for (const QString& name : QStringList({"x.txt", "d"})) {
        SCOPED_TRACE(name.toStdString());
        counting.waits.clear();
        WithoutPermissionOverride plain;
        ASSERT_TRUE(plain.Active());
        EXPECT_FALSE(handler.rename(Work("ro/") + name, Work("dst/") + name, true, nullptr));
        EXPECT_EQ(counting.waits, std::vector<int>(20, 1000));
    }
    SetFolderMode(Work("ro"), 0755);
    EXPECT_EQ(Tree(Work()), before);
}

// The same shape between drives: the copy is whole, the source cannot be
// removed, and the move takes its copy back. What the copy replaced comes
// back with it.
TEST_F(ReplaceKeepsTheOld, AMoveAcrossDrivesWhoseSourceCannotBeRemovedKeepsTheOldDestination)
{
    WriteFile(Work("ro/x.txt"), kNew);
    WriteFile(Work("ro/d/inner.txt"), kNew);
    WriteFile(DriveCFolder("in/x.txt"), kOld);
    WriteFile(DriveCFolder("in/._x.txt"), kOldFork);
    WriteFile(DriveCFolder("in/d/old.txt"), kOld);
    WriteFile(DriveCFolder("in/._d"), kOldFork);
    const QStringList source = Tree(Work());
    const QStringList destination = Tree(DriveCFolder("in"));
    SetFolderMode(Work("ro"), 0555);
    FaultyPrimitives counting;
    for (const QString& name : QStringList({"x.txt", "d"})) {
        SCOPED_TRACE(name.toStdString());
        WithoutPermissionOverride plain;
        ASSERT_TRUE(plain.Active());
        EXPECT_FALSE(handler.rename(Work("ro/") + name, DriveCFolder("in/") + name, true, nullptr));
    }
    SetFolderMode(Work("ro"), 0755);
    EXPECT_EQ(Tree(Work()), source);
    EXPECT_EQ(Tree(DriveCFolder("in")), destination);
}

// The source itself may not go (it is immutable, its folder is not): on one
// drive the move is refused, between drives its copy is taken back. Either
// way the source keeps its companion, the destination is as it was, with or
// without an old entry and companion there, and no companion of the source
// is left beside the old entry.
TEST_F(ReplaceKeepsTheOld, AMoveWhoseSourceStaysKeepsTheSourcesCompanion)
{
    const struct {
        const char* what;
        bool folder;
        QString destinationFolder;
        bool oldPair;
    } cases[] = {
        {"file across drives onto a file with a companion", false, DriveCFolder("in"), true},
        {"file across drives onto nothing", false, DriveCFolder("in"), false},
        {"folder across drives onto a folder with a companion", true, DriveCFolder("in"), true},
        {"folder across drives onto nothing", true, DriveCFolder("in"), false},
        {"file on one drive onto a file with a companion", false, Work("dst"), true},
        {"file on one drive onto nothing", false, Work("dst"), false},
        {"folder on one drive onto a folder with a companion", true, Work("dst"), true},
        {"folder on one drive onto nothing", true, Work("dst"), false},
    };
    FaultyPrimitives counting;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = c.folder ? "d" : "x.txt";
        const QString source = Work("src/") + name;
        const QString target = c.destinationFolder + "/" + name;
        QDir(Work("src")).removeRecursively();
        QDir(c.destinationFolder).removeRecursively();
        QDir().mkpath(c.destinationFolder);
        WriteFile(c.folder ? source + "/inner.txt" : source, kNew);
        WriteFile(Work("src/._") + name, kNewFork);
        if (c.oldPair) {
            WriteFile(c.folder ? target + "/old.txt" : target, kOld);
            WriteFile(c.destinationFolder + "/._" + name, kOldFork);
        }
        const QStringList sourceBefore = Tree(Work("src"));
        const QStringList destinationBefore = Tree(c.destinationFolder);
        {
            const ImmutableEntry locked(QFile::encodeName(source).constData());
            ASSERT_TRUE(locked.Active());
            EXPECT_FALSE(handler.rename(source, target, true, nullptr));
        }
        EXPECT_EQ(Tree(Work("src")), sourceBefore);
        EXPECT_EQ(Tree(c.destinationFolder), destinationBefore);
    }
}

// Long-path form at any length: a file or folder copied or moved onto an
// existing one at 259, 260 and 300 units of its Win32 path replaces it alike.
TEST_F(ReplaceKeepsTheOld, ACopyOrMoveOntoAnExistingEntryWorksAtAnyPathLength)
{
    const QString parent = Work("long/") + QString(120, 'p');
    QDir().mkpath(parent);
    const int parentUnits = GBQCNativePath::toWin32(parent).size();
    for (const bool folder : {true, false}) {
        for (const bool move : {true, false}) {
            for (int units : {259, 260, 300}) {
                SCOPED_TRACE(std::string(move ? "move of a " : "copy of a ") +
                             (folder ? "folder at " : "file at ") + std::to_string(units));
                QDir(parent).removeRecursively();
                QDir(Work("src")).removeRecursively();
                const QString target = parent + "/" + QString(units - parentUnits - 1, 't');
                const QString name = QFileInfo(target).fileName();
                ASSERT_EQ(GBQCNativePath::toWin32(target).size(), units);
                WriteFile(folder ? target + "/old.txt" : target, kOld);
                WriteFile(folder ? Work("src/new.txt") : Work("src"), kNew);
                journal.lines.clear();
                EXPECT_TRUE(move ? handler.rename(Work("src"), target, true, nullptr)
                                 : handler.copy(Work("src"), target, nullptr));
                const QStringList replaced =
                    folder ? QStringList({name + "/", name + "/new.txt=NEW-DATA"})
                           : QStringList({name + "=NEW-DATA"});
                EXPECT_EQ(Tree(parent), replaced);
                EXPECT_EQ(Exists(Work("src")), !move);
                EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
            }
        }
    }
}

// Names as long as the hidden copy allows (251 bytes): their aside names are
// cut to the limit, in ASCII, in two-byte characters and in characters of
// two UTF-16 units, and the replace is whole with nothing left beside it.
TEST_F(ReplaceKeepsTheOld, EntriesWithNamesUpToTheLimitAreReplaced)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString names[] = {QString(251, 'a'), QString(125, QChar(0xE9)) + "b",
                             emoji.repeated(62) + "abc"};
    for (const QString& name : names) {
        ASSERT_EQ(QFile::encodeName(name).size(), 251);
        for (const bool folder : {false, true}) {
            for (const bool move : {false, true}) {
                SCOPED_TRACE(std::string(move ? "move of a " : "copy of a ") +
                             (folder ? "folder " : "file ") + name.toStdString());
                QDir(Work("src")).removeRecursively();
                QDir(Work("dst")).removeRecursively();
                WriteFile(folder ? Work("src/") + name + "/inner.txt" : Work("src/") + name, kNew);
                WriteFile(folder ? Work("dst/") + name + "/old.txt" : Work("dst/") + name, kOld);
                EXPECT_TRUE(move ? handler.rename(Work("src/") + name, Work("dst/") + name, true,
                                                  nullptr)
                                 : handler.copy(Work("src/") + name, Work("dst/") + name, nullptr));
                EXPECT_EQ(Tree(Work("dst")),
                          folder ? QStringList({name + "/", name + "/inner.txt=NEW-DATA"})
                                 : QStringList({name + "=NEW-DATA"}));
            }
        }
    }
}

// The companion cannot follow (it meets the write limit): the copy or move
// fails as a whole, and the file or folder it replaced comes back with its
// own companion.
TEST_F(ReplaceKeepsTheOld, ACopyOrMoveWhoseCompanionCannotBeCopiedKeepsTheOldDestination)
{
    const struct {
        const char* what;
        bool move;
        QString source;
        QString destination;
    } cases[] = {
        {"copy of a file", false, Work("src/a.txt"), Work("dst/x.txt")},
        {"copy of a folder", false, Work("src/d"), Work("dst/d")},
        {"move of a file across drives", true, Work("src/a.txt"), DriveCFolder("in/x.txt")},
        {"move of a folder across drives", true, Work("src/d"), DriveCFolder("in/d")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(Work("src")).removeRecursively();
        WriteFile(Work("src/a.txt"), kNew);
        WriteFile(Work("src/._a.txt"), kLarge);
        WriteFile(Work("src/d/inner.txt"), kNew);
        WriteFile(Work("src/._d"), kLarge);
        const QString folder = QFileInfo(c.destination).absolutePath();
        QDir(folder).removeRecursively();
        const bool isFolder = c.source.endsWith("/d");
        WriteFile(isFolder ? c.destination + "/old.txt" : c.destination, kOld);
        WriteFile(folder + "/._" + QFileInfo(c.destination).fileName(), kOldFork);
        const QStringList source = Tree(Work("src"));
        const QStringList destination = Tree(folder);
        const std::string result = RunInChild([&] {
            FileSizeLimit limit(kWriteLimit);
            TestHandler other;
            return ResultText(c.move ? other.rename(c.source, c.destination, true, nullptr)
                               : other.copy(c.source, c.destination, nullptr))
                .toStdString();
        });
        EXPECT_EQ(result, "false");
        EXPECT_EQ(Tree(folder), destination);
        EXPECT_EQ(Tree(Work("src")), source);
    }
}

// The last step of a replace fails (the final rename of a copy, every attempt
// of a move): the old destination and its companion are put back.
TEST_F(ReplaceKeepsTheOld, AReplaceWhoseLastStepFailsKeepsTheOldDestination)
{
    const struct {
        const char* what;
        bool move;
        QString name;
        const char* call;
        int times;
        QString when;
    } cases[] = {
        {"copy of a file", false, "x.txt", "rename", 1, ".~#~"},
        {"copy of a folder", false, "e", "rename", 1, ".~#~"},
        {"move of a file", true, "x.txt", "renameWin32", -1, ""},
        {"move of a folder", true, "e", "moveFileW", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(Work()).removeRecursively();
        const bool isFolder = c.name == "e";
        if (isFolder)
            QDir().mkpath(Work("src/e"));
        else
            WriteFile(Work("src/x.txt"), kNew);
        WriteFile(isFolder ? Work("dst/e/old.txt") : Work("dst/x.txt"), kOld);
        WriteFile(Work("dst/._") + c.name, kOldFork);
        const QStringList before = Tree(Work());
        FaultyPrimitives faulty;
        faulty.Fail(c.call, c.times, c.when);
        EXPECT_FALSE(c.move ? handler.rename(Work("src/") + c.name, Work("dst/") + c.name, true,
                                             nullptr)
                            : handler.copy(Work("src/") + c.name, Work("dst/") + c.name, nullptr));
        EXPECT_EQ(Tree(Work()), before);
    }
}

// A companion copied or moved onto its own file: the replace takes the file,
// never the companion that is the source.
TEST_F(ReplaceKeepsTheOld, ACompanionCopiedOrMovedOntoItsFileKeepsTheSource)
{
    WriteFile(Work("pair/a.txt"), kOld);
    WriteFile(Work("pair/._a.txt"), kNewFork);
    EXPECT_TRUE(handler.copy(Work("pair/._a.txt"), Work("pair/a.txt"), nullptr));
    EXPECT_EQ(Tree(Work("pair")), QStringList({"._a.txt=NEW-FORK", "a.txt=NEW-FORK"}));
    WriteFile(Work("pair/a.txt"), kOld);
    EXPECT_TRUE(handler.rename(Work("pair/._a.txt"), Work("pair/a.txt"), true, nullptr));
    EXPECT_EQ(Tree(Work("pair")), QStringList({"a.txt=NEW-FORK"}));
}

// Primitives that end the process, as a crash would, before their n-th call.
class CrashBeforeCall : public Quorvel::FileHandlerPrimitives {
public:
    explicit CrashBeforeCall(int crashAt) : mLeft(crashAt) { Install(this); }
    ~CrashBeforeCall() override { Install(nullptr); }

    bool removeFile(const QString& path, QString& error) override
    {
        Step();
        return FileHandlerPrimitives::removeFile(path, error);
    }
    bool copyFile(const QString& source, const QString& destination, QString& error) override
    {
        Step();
        return FileHandlerPrimitives::copyFile(source, destination, error);
    }
    bool rename(const QDir& folder, const QString& oldName, const QString& newName) override
    {
        Step();
        return FileHandlerPrimitives::rename(folder, oldName, newName);
    }
    bool makeFolder(const QDir& folder, const QString& name) override
    {
        Step();
        return FileHandlerPrimitives::makeFolder(folder, name);
    }
    bool removeFolder(const QDir& folder, const QString& name) override
    {
        Step();
        return FileHandlerPrimitives::removeFolder(folder, name);
    }
    bool moveFileW(const QString& existing, const QString& replacement) override
    {
        Step();
        return FileHandlerPrimitives::moveFileW(existing, replacement);
    }
    bool renameWin32(const QString& existing, const QString& replacement) override
    {
        Step();
        return FileHandlerPrimitives::renameWin32(existing, replacement);
    }

private:
    void Step()
    {
        if (mLeft-- == 0)
            _exit(7);
    }
    int mLeft;
};

// The entries directly in `folder` that hold `tree` (folders) or `content`
// (files).
QStringList EntriesHolding(const QString& folder, const QStringList& tree,
                           const QByteArray& content)
{
    QStringList found;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const bool folderHolds = entry.isDir() && Tree(entry.absoluteFilePath()) == tree;
        const bool fileHolds = entry.isFile() && ReadFile(entry.absoluteFilePath()) == content;
        if (folderHolds || fileHolds)
            found << entry.fileName();
    }
    return found;
}

// A crash before any one of the calls a replace makes: the old destination
// (with its companion) is whole under its own name or under a name of its
// own next to it, unless the replacement is already whole in its place; the
// source is never lost. The same call made again completes and leaves every
// entry set aside by the crashed one alone. A new file is never found beside
// the old companion, whether the crashed call or the one made again put it
// there: a file without a companion replaces one with a companion too.
TEST_F(ReplaceKeepsTheOld, ACrashAtAnyStepLeavesTheOldDestinationNextToIt)
{
    const struct {
        const char* what;
        bool move;
        bool folder;
        QString destinationFolder;
        bool sourceCompanion;
    } cases[] = {
        {"copy of a file", false, false, Work("dst"), true},
        {"copy of a folder", false, true, Work("dst"), true},
        {"move of a file", true, false, Work("dst"), true},
        {"move of a folder", true, true, Work("dst"), true},
        {"move of a file across drives", true, false, DriveCFolder("in"), true},
        {"move of a folder across drives", true, true, DriveCFolder("in"), true},
        {"copy of a file without a companion", false, false, Work("dst"), false},
        {"move of a file without a companion", true, false, Work("dst"), false},
        {"move of a file without a companion across drives", true, false, DriveCFolder("in"),
         false},
    };
    const QStringList oldTree = {"old.txt=OLD-DATA"};
    const QStringList newTree = {"inner.txt=NEW-DATA"};
    for (const auto& c : cases) {
        const QString name = c.folder ? "d" : "x.txt";
        const QString source = Work("src/") + name;
        const QString target = c.destinationFolder + "/" + name;
        const QString targetCompanion = c.destinationFolder + "/._" + name;
        const auto remake = [&] {
            QDir(Work("src")).removeRecursively();
            QDir(c.destinationFolder).removeRecursively();
            WriteFile(c.folder ? source + "/inner.txt" : source, kNew);
            if (c.sourceCompanion)
                WriteFile(Work("src/._") + name, kNewFork);
            WriteFile(c.folder ? target + "/old.txt" : target, kOld);
            WriteFile(targetCompanion, kOldFork);
        };
        const auto oldHolders = [&] {
            return c.folder ? EntriesHolding(c.destinationFolder, oldTree, QByteArray())
                            : EntriesHolding(c.destinationFolder, QStringList(), kOld);
        };
        const auto newInPlace = [&] {
            return c.folder ? Tree(target) == newTree : ReadFile(target) == kNew;
        };
        const auto sourceWhole = [&] {
            return c.folder ? Tree(source) == newTree : ReadFile(source) == kNew;
        };
        // A folder's old companion stays with a new folder that brings none,
        // as removing the old folder would have left it.
        const auto newFileBesideOldCompanion = [&] {
            return !c.folder && newInPlace() && ReadFile(targetCompanion) == kOldFork;
        };
        bool completed = false;
        for (int step = 0; step < 200 && !completed; ++step) {
            SCOPED_TRACE(std::string(c.what) + ", crash before call " + std::to_string(step));
            remake();
            const std::string result = RunInChild([&] {
                CrashBeforeCall crashing(step);
                TestHandler crashed;
                const bool done = c.move ? crashed.rename(source, target, true, nullptr)
                                         : crashed.copy(source, target, nullptr);
                return std::string(done ? "done" : "failed");
            });
            completed = result == "done";
            if (!completed) {
                ASSERT_EQ(result.rfind("child failed", 0), 0u) << result;
            }
            const bool replaced = newInPlace();
            if (!replaced) {
                const std::string names = Names(c.destinationFolder).join(' ').toStdString();
                EXPECT_FALSE(oldHolders().isEmpty()) << names;
                EXPECT_FALSE(EntriesHolding(c.destinationFolder, QStringList(), kOldFork).isEmpty())
                    << names;
            }
            EXPECT_FALSE(newFileBesideOldCompanion());
            EXPECT_TRUE(replaced || sourceWhole());
            if (!c.move) {
                EXPECT_TRUE(sourceWhole());
            }
            if (completed || !Exists(source))
                continue;
            // Made again, the call leaves what the crashed one set aside.
            QStringList aside = oldHolders();
            aside.removeAll(name);
            EXPECT_TRUE(c.move ? handler.rename(source, target, true, nullptr)
                               : handler.copy(source, target, nullptr));
            EXPECT_TRUE(newInPlace());
            EXPECT_FALSE(newFileBesideOldCompanion())
                << Names(c.destinationFolder).join(' ').toStdString();
            for (const QString& left : aside)
                EXPECT_TRUE(oldHolders().contains(left)) << left.toStdString();
        }
        EXPECT_TRUE(completed) << c.what;
        // Complete, the replace leaves nothing of the old destination.
        EXPECT_TRUE(oldHolders().isEmpty())
            << Names(c.destinationFolder).join(' ').toStdString();
    }
}

}  // namespace

// A rename that reports success yet leaves its source (as a copy would),
// while the companion's own rename is refused: the source's companion is then
// the only one, and taking away the stray source keeps it.
class RenameLeavesTheSource : public Quorvel::FileHandlerPrimitives {
public:
    RenameLeavesTheSource() : mPrevious(Install(this)) {}
    ~RenameLeavesTheSource() override { Install(mPrevious); }

    bool renameWin32(const QString& existing, const QString& replacement) override
    {
        const QString source = GBQCNativePath::fromWin32(existing);
        if (QFileInfo(source).fileName().startsWith("._")) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        QString error;
        return copyFile(source, GBQCNativePath::fromWin32(replacement), error);
    }
    void wait(int) override {}

private:
    FileHandlerPrimitives* mPrevious;
};

TEST_F(ReplaceKeepsTheOld, ASourceLeftByAMoveKeepsTheCompanionThatCouldNotFollow)
{
    WriteFile(Work("src/a.txt"), kNew);
    WriteFile(Work("src/._a.txt"), kNewFork);
    ASSERT_TRUE(QDir().mkpath(Work("dst")));
    {
        RenameLeavesTheSource leaves;
        handler.rename(Work("src/a.txt"), Work("dst/a.txt"), true, nullptr);
    }
    EXPECT_EQ(Tree(Work("dst")), QStringList({"a.txt=NEW-DATA"}));
    EXPECT_EQ(Tree(Work("src")), QStringList({"._a.txt=NEW-FORK"}));
}
