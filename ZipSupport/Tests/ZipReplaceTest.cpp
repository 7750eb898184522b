// The ZIP layer's one way to replace a stored file: the old file stays whole
// until the new one is, a failure at any step undoes only what the replace
// did, and a process that dies midway leaves the old file under a name a
// person can find.
#include <gtest/gtest.h>

#include <windows.h>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

#include "GBQCNativePath.h"
#include "TestChild.h"
#include "ZipReplace.h"
#include "ZipTestSupport.h"

using Quorvel::ZipReplace;
using namespace ZipTest;

namespace {

QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The hidden names beside `target` in its folder.
QStringList Beside(const QString& target)
{
    QStringList names = Names(QFileInfo(target).path());
    names.removeAll(QFileInfo(target).fileName());
    return names;
}

std::u16string LongWin32(const QString& path)
{
    return u"\\\\?\\" + GBQCNativePath::toWin32(path).toStdU16String();
}

HANDLE OpenWin32(const QString& path, DWORD access, DWORD share)
{
    return CreateFileW(LongWin32(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteNew(const ZipReplace& replace, const QByteArray& data)
{
    return WriteFile(replace.NewPath(), data);
}

int Mode(const QString& path)
{
    struct stat status = {};
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777)
                                                                    : -1;
}

class ZipReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFolder = Folder(QString("replace-") +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        mTarget = mFolder + "/report.txt";
        ASSERT_TRUE(WriteFile(mTarget, "OLD-DATA"));
        ASSERT_EQ(chmod(QFile::encodeName(mTarget).constData(), 0640), 0);
    }

    QString mFolder;
    QString mTarget;
};

TEST_F(ZipReplaceTest, TheNewFileTakesTheTargetsPlaceOnlyAtCommit)
{
    ZipReplace replace(mTarget);
    ASSERT_TRUE(replace.Begin(ZipReplace::cEmpty));
    const QString made = QFileInfo(replace.NewPath()).fileName();
    EXPECT_TRUE(made.startsWith(".report.txt.")) << made.toStdString();
    EXPECT_TRUE(made.endsWith(".part")) << made.toStdString();
    EXPECT_EQ(QFileInfo(replace.NewPath()).path(), mFolder);
    EXPECT_EQ(Mode(replace.NewPath()), 0640);
    ASSERT_TRUE(WriteNew(replace, "NEW-DATA"));
    EXPECT_EQ(ReadFile(mTarget), QByteArray("OLD-DATA"));
    ASSERT_TRUE(replace.Commit());
    EXPECT_EQ(ReadFile(mTarget), QByteArray("NEW-DATA"));
    EXPECT_EQ(Mode(mTarget), 0640);
    EXPECT_TRUE(replace.AsidePath().isEmpty());
    EXPECT_EQ(Beside(mTarget), QStringList());
}

// Kept aside, the old file goes back, or is removed, at the caller's word.
TEST_F(ZipReplaceTest, TheOldFileKeptAsideGoesBackOrGoes)
{
    for (const bool putBack : {true, false}) {
        SCOPED_TRACE(putBack);
        ASSERT_TRUE(WriteFile(mTarget, "OLD-DATA"));
        ZipReplace replace(mTarget);
        ASSERT_TRUE(replace.Begin(ZipReplace::cEmpty));
        ASSERT_TRUE(WriteNew(replace, "NEW-DATA"));
        ASSERT_TRUE(replace.Commit(true));
        EXPECT_EQ(ReadFile(mTarget), QByteArray("NEW-DATA"));
        const QString aside = replace.AsidePath();
        EXPECT_EQ(QFileInfo(aside).path(), mFolder);
        EXPECT_TRUE(QFileInfo(aside).fileName().startsWith(".report.txt."));
        EXPECT_TRUE(aside.endsWith(".old"));
        EXPECT_EQ(ReadFile(aside), QByteArray("OLD-DATA"));
        EXPECT_EQ(Beside(mTarget), QStringList{QFileInfo(aside).fileName()});
        if (putBack) {
            ASSERT_TRUE(ZipReplace::PutBack(aside, mTarget));
            EXPECT_EQ(ReadFile(mTarget), QByteArray("OLD-DATA"));
        } else {
            ASSERT_TRUE(ZipReplace::Remove(aside));
            EXPECT_EQ(ReadFile(mTarget), QByteArray("NEW-DATA"));
        }
        EXPECT_EQ(Beside(mTarget), QStringList());
    }
    // Nothing to keep when the target is new.
    ZipReplace fresh(mFolder + "/fresh.txt");
    ASSERT_TRUE(fresh.Begin(ZipReplace::cEmpty));
    ASSERT_TRUE(fresh.Commit(true));
    EXPECT_TRUE(fresh.AsidePath().isEmpty());
    EXPECT_TRUE(QFileInfo(mFolder + "/fresh.txt").isFile());
}

// Each step that fails undoes only what the replace did: the old file is
// where it was, the new one is gone, nothing else is touched.
TEST_F(ZipReplaceTest, AFailedCommitLeavesTheOldFileAsItWas)
{
    ASSERT_TRUE(WriteFile(mFolder + "/other.txt", "other"));
    for (const bool keepOld : {false, true}) {
        SCOPED_TRACE(keepOld);
        // The new file went before the swap.
        {
            ZipReplace replace(mTarget);
            ASSERT_TRUE(replace.Begin(ZipReplace::cEmpty));
            ASSERT_TRUE(QFile::remove(replace.NewPath()));
            EXPECT_FALSE(replace.Commit(keepOld));
            EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
        }
        EXPECT_EQ(ReadFile(mTarget), QByteArray("OLD-DATA"));
        EXPECT_EQ(Names(mFolder), QStringList({"other.txt", "report.txt"}));
        // The target is held without leave to delete it.
        {
            ZipReplace replace(mTarget);
            ASSERT_TRUE(replace.Begin(ZipReplace::cEmpty));
            ASSERT_TRUE(WriteNew(replace, "NEW-DATA"));
            const HANDLE held = OpenWin32(mTarget, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            EXPECT_FALSE(replace.Commit(keepOld));
            CloseHandle(held);
        }
        EXPECT_EQ(ReadFile(mTarget), QByteArray("OLD-DATA"));
        EXPECT_EQ(Names(mFolder), QStringList({"other.txt", "report.txt"}));
    }
    // Not committed: the destructor and Cancel remove the new file alone.
    {
        ZipReplace replace(mTarget);
        ASSERT_TRUE(replace.Begin(ZipReplace::cEmpty));
        ASSERT_TRUE(WriteNew(replace, "NEW-DATA"));
    }
    ZipReplace cancelled(mTarget);
    ASSERT_TRUE(cancelled.Begin(ZipReplace::cCopyOfTarget));
    cancelled.Cancel();
    EXPECT_FALSE(cancelled.Commit());
    EXPECT_EQ(ReadFile(mTarget), QByteArray("OLD-DATA"));
    EXPECT_EQ(Names(mFolder), QStringList({"other.txt", "report.txt"}));
}

// A target that could not be written in place is not replaced either, and
// nothing is made: read-only, or held (a copy shares it with no one).
TEST_F(ZipReplaceTest, ATargetThatCouldNotBeWrittenIsRefusedFirst)
{
    const std::u16string target = LongWin32(mTarget);
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    for (const ZipReplace::Start start : {ZipReplace::cEmpty, ZipReplace::cCopyOfTarget}) {
        ZipReplace replace(mTarget);
        EXPECT_FALSE(replace.Begin(start));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
        EXPECT_TRUE(replace.NewPath().isEmpty());
    }
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL));
    const HANDLE held = OpenWin32(mTarget, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ZipReplace copy(mTarget);
    EXPECT_FALSE(copy.Begin(ZipReplace::cCopyOfTarget));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    CloseHandle(held);
    EXPECT_EQ(Names(mFolder), QStringList{"report.txt"});
    EXPECT_EQ(ReadFile(mTarget), QByteArray("OLD-DATA"));
}

TEST_F(ZipReplaceTest, ACopyHasTheTargetsBytesPermissionsAndAttributes)
{
    const QByteArray bytes = QByteArray("archive bytes ").repeated(100000);
    ASSERT_TRUE(WriteFile(mTarget, bytes));
    ASSERT_TRUE(SetFileAttributesW(LongWin32(mTarget).c_str(), FILE_ATTRIBUTE_HIDDEN));
    ZipReplace replace(mTarget);
    ASSERT_TRUE(replace.Begin(ZipReplace::cCopyOfTarget));
    EXPECT_EQ(ReadFile(replace.NewPath()), bytes);
    EXPECT_EQ(Mode(replace.NewPath()), 0640);
    EXPECT_EQ(GetFileAttributesW(LongWin32(replace.NewPath()).c_str()),
              DWORD(FILE_ATTRIBUTE_HIDDEN));
    QFile grown(replace.NewPath());
    ASSERT_TRUE(grown.open(QIODevice::Append));
    ASSERT_EQ(grown.write("+more"), 5);
    grown.close();
    EXPECT_EQ(ReadFile(mTarget), bytes);
    ASSERT_TRUE(replace.Commit());
    EXPECT_EQ(ReadFile(mTarget), bytes + "+more");
    EXPECT_EQ(GetFileAttributesW(LongWin32(mTarget).c_str()), DWORD(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(Beside(mTarget), QStringList());
}

// The names beside a target stay within the 255 bytes of a name however
// long the target's own name is, and never split a character.
TEST_F(ZipReplaceTest, NamesBesideFitBesideEveryName)
{
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QStringList leaves = {QString(QChar(0x6587)).repeated(85), face.repeated(63) + "abc",
                                QString(255, 'a'), "x"};
    for (const QString& leaf : leaves) {
        SCOPED_TRACE(leaf.toStdString());
        ASSERT_LE(QFile::encodeName(leaf).size(), 255);
        const QString target = mFolder + "/" + leaf;
        ASSERT_TRUE(WriteFile(target, "OLD-DATA"));
        const QString first = ZipReplace::NameBeside(target, ".part");
        const QString second = ZipReplace::NameBeside(target, ".part");
        EXPECT_NE(first, second);
        const QString name = QFileInfo(first).fileName();
        EXPECT_LE(QFile::encodeName(name).size(), 255);
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name);
        EXPECT_TRUE(leaf.startsWith(name.mid(1).section('.', 0, -3))) << name.toStdString();
        ZipReplace replace(target);
        ASSERT_TRUE(replace.Begin(ZipReplace::cEmpty));
        ASSERT_TRUE(WriteNew(replace, "NEW-DATA"));
        ASSERT_TRUE(replace.Commit(true));
        EXPECT_EQ(ReadFile(target), QByteArray("NEW-DATA"));
        EXPECT_EQ(ReadFile(replace.AsidePath()), QByteArray("OLD-DATA"));
        ASSERT_TRUE(ZipReplace::Remove(replace.AsidePath()));
    }
}

// A process that dies at any point leaves the old file whole under its own
// name, or under its aside name beside the new one; the new file under its
// own or its ".part" name.
TEST_F(ZipReplaceTest, ACrashLeavesTheOldFileWhereAPersonFindsIt)
{
    const struct {
        const char* step;
        std::function<void(ZipReplace&)> upTo;
        QByteArray target;
        QByteArray leftBeside;
        const char* suffix;
    } cases[] = {
        {"after the new file is written", [](ZipReplace&) {}, "OLD-DATA", "NEW-DATA", ".part"},
        {"after a commit that keeps the old file",
         [](ZipReplace& replace) { replace.Commit(true); }, "NEW-DATA", "OLD-DATA", ".old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_TRUE(WriteFile(mTarget, "OLD-DATA"));
        const std::string outcome = RunInChild([&] {
            ZipReplace replace(mTarget);
            if (replace.Begin(ZipReplace::cEmpty) && WriteNew(replace, "NEW-DATA"))
                c.upTo(replace);
            raise(SIGKILL);
            return std::string("not killed");
        });
        EXPECT_EQ(outcome.rfind("child failed", 0), 0u) << outcome;
        EXPECT_EQ(ReadFile(mTarget), c.target);
        const QStringList beside = Beside(mTarget);
        ASSERT_EQ(beside.size(), 1);
        EXPECT_TRUE(beside[0].startsWith(".report.txt.")) << beside[0].toStdString();
        EXPECT_TRUE(beside[0].endsWith(c.suffix)) << beside[0].toStdString();
        EXPECT_EQ(ReadFile(mFolder + "/" + beside[0]), c.leftBeside);
        ASSERT_TRUE(QFile::remove(mFolder + "/" + beside[0]));
    }
}

// What an in-place save at a path replaces: the file itself, or the one at
// the end of the links there; a link that cannot be followed fails with the
// error Windows gives for it, and its name is never replaced.
TEST_F(ZipReplaceTest, AStoreSavedThroughLinksIsTheFileAtTheirEnd)
{
    const QString links = Folder("links");
    const QString real = QFileInfo(mTarget).canonicalFilePath();
    ASSERT_EQ(symlink(QFile::encodeName(mTarget).constData(),
                      QFile::encodeName(links + "/second.txt").constData()), 0);
    ASSERT_EQ(symlink("second.txt", QFile::encodeName(links + "/first.txt").constData()), 0);
    ASSERT_EQ(symlink("../nowhere/x.txt", QFile::encodeName(links + "/dangling.txt").constData()), 0);
    ASSERT_EQ(symlink("loop.txt", QFile::encodeName(links + "/loop.txt").constData()), 0);
    const struct {
        QString path;
        QString stored;
        DWORD error;
    } cases[] = {
        {mTarget, mTarget, ERROR_SUCCESS},
        {mFolder + "/new.txt", mFolder + "/new.txt", ERROR_SUCCESS},
        {links + "/first.txt", real, ERROR_SUCCESS},
        {links + "/second.txt", real, ERROR_SUCCESS},
        {links + "/dangling.txt", QString(), ERROR_FILE_NOT_FOUND},
        {links + "/loop.txt", QString(), DWORD(ERROR_CANT_RESOLVE_FILENAME)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ZipReplace::StoredFile(c.path), c.stored);
        EXPECT_EQ(GetLastError(), c.error);
    }

    // Kept aside, the old file of a save through the links goes beside it,
    // where the new one was made: nothing lands beside a link.
    ZipReplace replace(ZipReplace::StoredFile(links + "/first.txt"));
    ASSERT_TRUE(replace.Begin(ZipReplace::cCopyOfTarget));
    EXPECT_EQ(QFileInfo(replace.NewPath()).path(), QFileInfo(real).path());
    ASSERT_TRUE(replace.Commit(true));
    EXPECT_EQ(QFileInfo(replace.AsidePath()).path(), QFileInfo(real).path());
    EXPECT_EQ(ReadFile(replace.AsidePath()), QByteArray("OLD-DATA"));
    EXPECT_TRUE(QFileInfo(links + "/first.txt").isSymLink());
    EXPECT_EQ(Names(links), QStringList({"dangling.txt", "first.txt", "loop.txt", "second.txt"}));
}

}  // namespace
