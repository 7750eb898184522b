// The handler object and its small path, name and size functions.
#include <QRegularExpression>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>

#include "FileHandlerTestSupport.h"

using namespace FileHandlerTests;

namespace {

TEST(FileHandlerObject, OneInstanceMadeOnFirstUse)
{
    Quorvel::FileHandler* first = Quorvel::FileHandler::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, Quorvel::FileHandler::GetInstance());
}

TEST(FileHandlerObject, SyncLogFillsOnlyANullContext)
{
    TestHandler handler;
    int stored = 0, own = 0;
    void* context = nullptr;
    handler.syncLog(context);
    EXPECT_EQ(context, nullptr);
    handler.setLogInterface(&stored);
    handler.syncLog(context);
    EXPECT_EQ(context, &stored);
    context = &own;
    handler.syncLog(context);
    EXPECT_EQ(context, &own);
}

TEST(FileHandlerPaths, CheckSameVolume)
{
    TestHandler handler;
    const struct {
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {"C:\\a", "c:/b", true},
        {"C:\\a", "D:\\a", false},
        {"\\\\server\\share\\a", "\\\\server\\share\\b", false},
        {"//server/share/a", "//server/share/b", false},
        {"relative/a", "relative/b", false},
        {"C:\\a", "relative", false},
        {"\\\\?\\C:\\a", "C:\\b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(handler.checkSameVolume(c.first, c.second), c.same) << c.first << " " << c.second;
}

// POSIX paths take their Win32 form first: under drive_c they are on C:, the
// rest on Z:, and two Z: paths count as one volume on one file system only.
TEST(FileHandlerPaths, CheckSameVolumeOfPosixPaths)
{
    TestHandler handler;
    const QString driveC = QString::fromStdString(TestSandboxRoot()) + "/drive_c";
    QDir().mkpath(driveC + "/x");
    EXPECT_TRUE(handler.checkSameVolume(driveC + "/x", driveC + "/y/z"));
    EXPECT_TRUE(handler.checkSameVolume(driveC + "/x", "C:\\other"));
    EXPECT_FALSE(handler.checkSameVolume(driveC + "/x", Work()));
    EXPECT_TRUE(handler.checkSameVolume(Work("a"), Work("b/c")));
    struct stat work, proc;
    ASSERT_EQ(stat(Work().toUtf8().constData(), &work), 0);
    ASSERT_EQ(stat("/proc/self", &proc), 0);
    ASSERT_NE(work.st_dev, proc.st_dev);
    EXPECT_FALSE(handler.checkSameVolume(Work("a"), "/proc/self"));
}

TEST(FileHandlerPaths, IsUncPath)
{
    TestHandler handler;
    EXPECT_FALSE(handler.isUncPath("\\\\.\\pipe"));
    EXPECT_FALSE(handler.isUncPath("\\\\"));
    EXPECT_FALSE(handler.isUncPath("//"));
    EXPECT_TRUE(handler.isUncPath("//host/x"));
    EXPECT_TRUE(handler.isUncPath("\\\\host\\x"));
    EXPECT_FALSE(handler.isUncPath("/host/x"));
    EXPECT_FALSE(handler.isUncPath("C:\\x"));
}

TEST(FileHandlerPaths, LongFileName)
{
    TestHandler handler;
    const QString driveC = QString::fromStdString(TestSandboxRoot()) + "/drive_c";
    const struct {
        QString path;
        QString expected;
    } cases[] = {
        {"C:/dir/file", "\\\\?\\C:\\dir\\file"},
        {"//host/share/f", "\\\\?\\UNC\\host\\share\\f"},
        {"dir/file", "dir\\file"},
        {"\\\\.\\pipe\\x", "\\\\.\\pipe\\x"},
        {"//./pipe/x", "\\\\.\\pipe\\x"},
        {"/x/y", "\\\\?\\Z:\\x\\y"},
        {driveC + "/a/b", "\\\\?\\C:\\a\\b"},
        // Callers pass plain paths: a long form counts as a network path.
        {"\\\\?\\C:\\a", "\\\\?\\UNC\\?\\C:\\a"},
        // Windows passes the long form on as it stands, so it is written as
        // Windows would clean the plain form.
        {"C:/dir/../x/./f", "\\\\?\\C:\\x\\f"},
        {"C:/../x//f. ", "\\\\?\\C:\\x\\f"},
        {"//host/share/a/../f", "\\\\?\\UNC\\host\\share\\f"},
        {"/x/../y", "\\\\?\\Z:\\y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(handler.longFileName(c.path), c.expected) << c.path.toStdString();
}

TEST(FileHandlerPaths, SplitOffSlashesFromPath)
{
    TestHandler handler;
    const struct {
        const char* path;
        bool leading, trailing, toForward;
        const char* expected;
    } cases[] = {
        {"\\/x", true, false, false, "/x"},
        {"/\\x", true, false, false, "x"},
        {"//x//", true, true, false, "x"},
        {"\\\\x\\\\", true, true, true, "x"},
        {"\\a\\b\\", false, false, true, "/a/b/"},
        {"/a/b/", false, true, false, "/a/b"},
        {"x/\\", false, true, false, "x/"},
        {"///", true, true, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(handler.splitOffSlashesFromPath(c.path, c.leading, c.trailing, c.toForward),
                  QString(c.expected))
            << c.path;
}

TEST(FileHandlerPaths, FormatSize)
{
    TestHandler handler;
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1999, "1999 bytes"},
        {2000, "1.95 KB"},
        {-5000, "-5000 bytes"},
        {1048576, "1024 KB"},
        {2097152, "2 MB"},
        {1023 * 1024, "1023 KB"},
        {qint64(5) << 30, "5 GB"},
        {qint64(1500) << 40, "1500 TB"},
        {qint64(3000) << 40, "3000 TB"},
        {qint64(1) << 62, "4194304 TB"},
        {1536, "1536 bytes"},
        {12345678, "11.8 MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(handler.formatSize(c.bytes), QString(c.text)) << c.bytes;
}

TEST(FileHandlerPaths, TempFilePathNamesAFreePathAndCreatesNothing)
{
    TestHandler handler;
    const QString path = handler.getTempFilePath("a.txt", QString());
    const QFileInfo info(path);
    EXPECT_EQ(QDir(info.absolutePath()).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
    EXPECT_TRUE(QRegularExpression("^a\\.txt_[0-9a-f]{5,8}$").match(info.fileName()).hasMatch())
        << path.toStdString();
    EXPECT_FALSE(info.exists());

    const QString folder = Work("temps");
    QDir().mkpath(folder);
    const QString inFolder = handler.getTempFilePath("report.pdf", folder);
    EXPECT_EQ(QFileInfo(inFolder).absolutePath(), folder);
    EXPECT_TRUE(QFileInfo(inFolder).fileName().startsWith("report.pdf_"));
    EXPECT_TRUE(Names(folder).isEmpty());
}

TEST(FileHandlerPaths, TempFolderForFileIsMadeWithAFreeName)
{
    TestHandler handler;
    const QString folder = Work("temps");
    QDir().mkpath(folder);
    const QString first = handler.createTempFolderForFile("/some/where/job.pdf", folder);
    const QString second = handler.createTempFolderForFile("/some/where/job.pdf", folder);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_NE(first, second);
    EXPECT_TRUE(QFileInfo(first).isDir());
    EXPECT_TRUE(QFileInfo(second).isDir());
    EXPECT_TRUE(QRegularExpression("^job\\.pdf_[0-9a-f]{5,8}$")
                    .match(QFileInfo(first).fileName())
                    .hasMatch());
    EXPECT_TRUE(handler.createTempFolderForFile("x", Work("missing/folder")).isEmpty());
}

TEST(FileHandlerPaths, VersionName)
{
    TestHandler handler;
    const QString x = Work("x");
    QDir().mkpath(x);
    EXPECT_EQ(handler.getVersionName(x + "/report.pdf", "_", 2), QString("report_02.pdf"));
    WriteFile(x + "/report_02.pdf", "");
    WriteFile(x + "/report_03.pdf", "");
    EXPECT_EQ(handler.getVersionName(x + "/report.pdf", "_", 2), QString("report_04.pdf"));
    EXPECT_EQ(handler.getVersionName(x + "/notes", " v", 1), QString("notes v2"));
    EXPECT_EQ(handler.getVersionName(x + "/a.tar.gz", "-", 0), QString("a.tar-2.gz"));
}

TEST(FileHandlerPaths, ExtensionFromLink)
{
    TestHandler handler;
    WriteFile(Work("target.pdf"), "x");
    ASSERT_TRUE(QFile::link(Work("target.pdf"), Work("link.lnk")));
    EXPECT_EQ(handler.getExtensionFromLink(Work("link.lnk")), QString("pdf"));
    EXPECT_EQ(handler.getExtensionFromLink(Work("plain.txt")), QString("txt"));
    EXPECT_EQ(handler.getExtensionFromLink(Work("none")), QString());
}

TEST(FileHandlerPaths, EveryDriveHasADisk)
{
    TestHandler handler;
    EXPECT_TRUE(handler.hasDiskInDrive("C:\\"));
    EXPECT_TRUE(handler.hasDiskInDrive(Work()));
    EXPECT_TRUE(handler.hasDiskInDrive("Q:\\"));
}

// Python's os.statvfs is the oracle: blocks free to the caller times the
// fragment size, on a folder nothing writes to meanwhile.
TEST(FileHandlerPaths, FreeSpaceIsWhatStatvfsGivesTheCaller)
{
    TestHandler handler;
    const QString folder = Work("quiet");
    QDir().mkpath(folder);
    const auto available = [&folder] {
        struct statvfs info {};
        EXPECT_EQ(statvfs(folder.toLocal8Bit().constData(), &info), 0);
        return quint64(info.f_bavail) * quint64(info.f_frsize);
    };
    // Other programs share the file system and write meanwhile: the answer
    // lies between what statvfs says just before and just after, give or
    // take what they may write between two calls.
    const quint64 before = available();
    const quint64 free = handler.getFreeSpace(folder);
    const quint64 after = available();
    ASSERT_GT(before, 0u);
    const quint64 slack = 64ull << 20;
    EXPECT_LE(free, std::max(before, after) + slack);
    EXPECT_GE(free + slack, std::min(before, after));
    EXPECT_EQ(handler.getFreeSpace(Work("missing/folder")), ~quint64(0));
}

// A hook that refuses ends the operation with false and no log line.
class RefusingHandler : public TestHandler {
protected:
    bool UpdateFileDestination(QString&, const QFileInfo&, const QDir&, const QString&,
                               void*) override
    {
        return false;
    }
    bool UpdateFolderDestination(QString&, const QDir&, const QString&, const QString&,
                                 void*) override
    {
        return false;
    }
};

TEST(FileHandlerRefusingHooks, ARefusingHookEndsWithoutALogLine)
{
    RefusingHandler handler;
    LogJournal journal;
    WriteFile(Work("src/a.txt"), "a");
    QDir().mkpath(Work("dst"));
    QString result;
    EXPECT_FALSE(handler.copy(Work("src/a.txt"), Work("dst/a.txt"), nullptr));
    EXPECT_FALSE(handler.copy(Work("src"), Work("dst/src"), nullptr));
    EXPECT_FALSE(handler.rename(Work("src/a.txt"), Work("src/b.txt"), true, nullptr));
    EXPECT_FALSE(handler.rename(Work("src"), Work("moved"), true, nullptr));
    EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
    EXPECT_EQ(Tree(Work()), QStringList({"dst/", "src/", "src/a.txt=a"}));
}

}  // namespace
