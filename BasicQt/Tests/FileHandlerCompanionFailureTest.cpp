// Copies and moves whose AppleDouble companion cannot be copied: the copy
// fails as a whole and leaves nothing of itself, so a move between drives
// keeps its source with the companion.
#include "FileHandlerTestSupport.h"
#include "FrameworkTestSupport.h"
#include "TestChild.h"
#include "TestLimits.h"

using namespace FileHandlerTests;

namespace {

// Folder copies carry their dates through the framework.
class CompanionFailure : public FrameworkTest {
protected:
    static QString DriveC() { return QString::fromStdString(TestSandboxRoot()) + "/drive_c"; }

    TestHandler handler;
    LogJournal journal;
};

TEST_F(CompanionFailure, ACopyOrMoveWhoseCompanionCannotBeCopiedFailsAndLeavesNothing)
{
    const auto makeSource = [] {
        QDir(Work("src")).removeRecursively();
        WriteFile(Work("src/a.txt"), "alpha");
        WriteFile(Work("src/._a.txt"), "fork of a");
        WriteFile(Work("src/dir/x.txt"), "x");
        WriteFile(Work("src/._dir"), "fork of dir");
    };
    makeSource();
    const QStringList source = Tree(Work("src"));
    FaultyPrimitives faulty;
    faulty.Fail("copyFile", -1, "src/._");
    const struct {
        bool move;
        QString from;
        QString to;
    } cases[] = {
        {false, Work("src/a.txt"), Work("file/b.txt")},
        {false, Work("src/dir"), Work("folder/d")},
        {true, Work("src/a.txt"), DriveC() + "/file/b.txt"},
        {true, Work("src/dir"), DriveC() + "/folder/d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.toStdString() + " -> " + c.to.toStdString());
        makeSource();
        const QString folder = QFileInfo(c.to).absolutePath();
        QDir().mkpath(folder);
        EXPECT_FALSE(c.move ? handler.rename(c.from, c.to, true, nullptr)
                            : handler.copy(c.from, c.to, nullptr));
        EXPECT_EQ(Names(folder), QStringList());
        EXPECT_EQ(Tree(Work("src")), source);
        EXPECT_TRUE(journal.AnyContaining("Can't copy file: " + folder + "/.~#~._"));
    }
}

// The failure itself, not an injected one: the companion meets the file size
// limit of the process that moves it.
TEST_F(CompanionFailure, AMoveAcrossDrivesOverTheFileSizeLimitKeepsItsSource)
{
    WriteFile(Work("src/a.txt"), QByteArray(1000, 'a'));
    WriteFile(Work("src/._a.txt"), QByteArray(200000, 'f'));
    QDir().mkpath(DriveC() + "/in");
    const std::string moved = RunInChild([&] {
        const FileSizeLimit limit(100 * 1024);
        TestHandler mover;
        return std::string(mover.rename(Work("src/a.txt"), DriveC() + "/in/b.txt", true, nullptr)
                               ? "true"
                               : "false");
    });
    EXPECT_EQ(moved, "false");
    EXPECT_EQ(Names(DriveC() + "/in"), QStringList());
    EXPECT_EQ(QFileInfo(Work("src/a.txt")).size(), 1000);
    EXPECT_EQ(QFileInfo(Work("src/._a.txt")).size(), 200000);
}

}  // namespace
