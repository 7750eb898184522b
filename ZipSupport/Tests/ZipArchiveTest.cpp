// The reader's own behaviour on small archives made by Info-ZIP: opening,
// walking, the log lines and last-error texts, folders and permissions,
// overwriting, and the translation context of its texts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include <sys/stat.h>

#include "ZipArchive.h"
#include "ZipTestSupport.h"

using Quorvel::ZipArchive;
using namespace ZipTest;

namespace {

const QString kNoError = QStringLiteral("No last error, the user should not get this message.");

QString Loc(const char* operation)
{
    return QStringLiteral("Quorvel::ZipArchive::") + QLatin1String(operation);
}

// An archive of the given files (name -> bytes) made by Info-ZIP's zip.
QString MakeZip(const QString& name, const QList<QPair<QString, QByteArray>>& files,
                const QStringList& options = QStringList())
{
    const QString source = Folder("source-" + name);
    QStringList arguments = QStringList{"-q", "-X"} + options;
    arguments << SandboxPath(name);
    for (const auto& file : files) {
        if (file.first.endsWith('/'))
            Folder("source-" + name + "/" + file.first);
        else
            EXPECT_TRUE(WriteFile(source + "/" + file.first, file.second));
        arguments << file.first;
    }
    const RunResult result = RunProgram("zip", arguments, source);
    EXPECT_EQ(result.exitCode, 0) << result.output.constData();
    return SandboxPath(name);
}

TEST(ZipArchive, MissingArchive)
{
    RecordingLogger log;
    const QString path = SandboxPath("nowhere/missing.zip");
    ZipArchive archive(path);
    EXPECT_EQ(archive.StartIterate(), 0);
    EXPECT_TRUE(archive.AtEnd());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Has("Can't open zip archive: " + path, Loc("OpenArchive")));
    EXPECT_EQ(archive.LastError(), kNoError);
    EXPECT_TRUE(archive.CurrentFileName().isNull());
    EXPECT_FALSE(archive.ExtractCurrent(Folder("dest"), QString()));
    EXPECT_TRUE(archive.ExtractCurrentToMemory(QString()).isEmpty());
    EXPECT_TRUE(archive.FileNames().isEmpty());
}

// A failed open leaves the archive closed: the next call tries again.
TEST(ZipArchive, ArchiveAppearingLaterOpens)
{
    const QString path = SandboxPath("later.zip");
    ZipArchive archive(path);
    EXPECT_EQ(archive.StartIterate(), 0);
    MakeZip("later.zip", {{"f.txt", "f"}});
    EXPECT_EQ(archive.StartIterate(), 1);
    EXPECT_EQ(archive.CurrentFileName(), QString("f.txt"));
}

TEST(ZipArchive, EmptyAndDamagedArchives)
{
    RecordingLogger log;
    // An end record alone (an archive without entries; minizip refuses to
    // open it), text that is no archive, an empty file.
    const QByteArray contents[] = {QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'),
                                   QByteArray("not a zip archive"), QByteArray()};
    for (const QByteArray& bytes : contents) {
        const QString path = SandboxPath("junk.zip");
        ASSERT_TRUE(WriteFile(path, bytes));
        ZipArchive archive(path);
        log.Clear();
        EXPECT_EQ(archive.StartIterate(), 0);
        EXPECT_TRUE(archive.AtEnd());
        EXPECT_FALSE(archive.Next());
        EXPECT_TRUE(archive.FileNames().isEmpty());
        EXPECT_TRUE(log.Has("Can't open zip archive: " + path, Loc("OpenArchive")));
        EXPECT_EQ(archive.LastError(), kNoError);
    }
}

TEST(ZipArchive, WalksEntriesInDirectoryOrder)
{
    const QString path =
        MakeZip("walk.zip", {{"b.txt", "bee"}, {"a/", ""}, {"a/c.txt", "sea"}, {"z.bin", "zed"}});
    RecordingLogger log;
    ZipArchive archive(path);
    EXPECT_TRUE(archive.AtEnd());
    EXPECT_EQ(archive.StartIterate(), 4);
    QStringList names;
    QList<int> indexes;
    while (!archive.AtEnd()) {
        names << archive.CurrentFileName();
        indexes << archive.CurrentIndex();
        archive.Next();
    }
    EXPECT_EQ(names, QStringList({"b.txt", "a/", "a/c.txt", "z.bin"}));
    EXPECT_EQ(indexes, QList<int>({0, 1, 2, 3}));
    // Next after the last entry: false, the index stays at the count.
    EXPECT_FALSE(archive.Next());
    EXPECT_EQ(archive.CurrentIndex(), 4);
    EXPECT_FALSE(archive.Next());
    EXPECT_EQ(archive.CurrentIndex(), 4);
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(archive.FileNames(), names);
    EXPECT_EQ(archive.ExtractFirstMatchToMemory(QRegExp("a/.*\\.txt"), QString()), "sea");
    EXPECT_EQ(archive.CurrentIndex(), 2);
    EXPECT_TRUE(archive.ExtractFirstMatchToMemory(QRegExp("c.txt"), QString()).isEmpty());
    EXPECT_TRUE(archive.AtEnd());
    // StartIterate restarts; StopIterate ends the walk.
    EXPECT_EQ(archive.StartIterate(), 4);
    EXPECT_EQ(archive.CurrentIndex(), 0);
    archive.StopIterate();
    EXPECT_TRUE(archive.AtEnd());
    EXPECT_EQ(archive.CloseArchive(), 0);
    EXPECT_EQ(archive.StartIterate(), 4);
}

TEST(ZipArchive, ExtractsFilesAndFoldersAndOverwrites)
{
    const QString path = MakeZip("nested.zip", {{"x/y/z.txt", "zed\n"}, {"only/", ""}});
    const QString destination = Folder("dest");
    ZipArchive archive(path);
    ASSERT_EQ(archive.StartIterate(), 2);
    EXPECT_TRUE(archive.ExtractCurrent(destination, QString(), nullptr));
    EXPECT_EQ(ReadFile(destination + "/x/y/z.txt"), QByteArray("zed\n"));
    ASSERT_TRUE(archive.Next());
    EXPECT_TRUE(archive.ExtractCurrent(destination, QString()));
    EXPECT_TRUE(QFileInfo(destination + "/only").isDir());
    EXPECT_EQ(Listing(destination), QStringList({"only/", "x/", "x/y/",
                                                 "x/y/z.txt " + QCryptographicHash::hash(
                                                     "zed\n", QCryptographicHash::Sha1)
                                                     .toHex()}));
    // Again over an existing, different file: overwritten.
    ASSERT_TRUE(WriteFile(destination + "/x/y/z.txt", "an older and longer text"));
    ASSERT_EQ(archive.StartIterate(), 2);
    EXPECT_TRUE(archive.ExtractCurrent(destination, QString()));
    EXPECT_EQ(ReadFile(destination + "/x/y/z.txt"), QByteArray("zed\n"));
    EXPECT_EQ(archive.LastError(), kNoError);
    // A destination that does not exist yet is made.
    EXPECT_TRUE(archive.ExtractCurrent(SandboxPath("new/dest"), QString()));
    EXPECT_EQ(ReadFile(SandboxPath("new/dest/x/y/z.txt")), QByteArray("zed\n"));
}

TEST(ZipArchive, AddsUnixPermissions)
{
    umask(022);
    const QString source = Folder("perm-source");
    ASSERT_TRUE(WriteFile(source + "/run.sh", "#!/bin/sh\n"));
    ASSERT_TRUE(WriteFile(source + "/private.txt", "p"));
    ASSERT_EQ(chmod(QFile::encodeName(source + "/run.sh").constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(source + "/private.txt").constData(), 0600), 0);
    ASSERT_EQ(RunProgram("zip", {"-q", SandboxPath("perm.zip"), "run.sh", "private.txt"}, source).exitCode,
              0);
    const QString destination = Folder("dest");
    ZipArchive archive(SandboxPath("perm.zip"));
    ASSERT_EQ(archive.StartIterate(), 2);
    ASSERT_TRUE(archive.ExtractCurrent(destination, QString()));
    ASSERT_TRUE(archive.Next());
    ASSERT_TRUE(archive.ExtractCurrent(destination, QString()));
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(destination + "/run.sh").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    // Only ever added: a new file's 0644 keeps its group and others read.
    ASSERT_EQ(stat(QFile::encodeName(destination + "/private.txt").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    // On an existing file they are added to what it has.
    ASSERT_EQ(chmod(QFile::encodeName(destination + "/run.sh").constData(), 0600), 0);
    ASSERT_EQ(archive.StartIterate(), 2);
    ASSERT_TRUE(archive.ExtractCurrent(destination, QString()));
    ASSERT_EQ(stat(QFile::encodeName(destination + "/run.sh").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST(ZipArchive, FailuresSetTheLastErrorAndMemoryReadsLog)
{
    const QString path = MakeZip("fail.zip", {{"sub/file.txt", "data"}});
    const QString destination = Folder("dest");
    // A file where the entry's folder must go.
    ASSERT_TRUE(WriteFile(destination + "/sub", "in the way"));
    ZipArchive archive(path);
    ASSERT_EQ(archive.StartIterate(), 1);
    EXPECT_FALSE(archive.ExtractCurrent(destination, QString()));
    EXPECT_EQ(archive.LastError(), "Can't create folder " + destination + "/sub.");
    // Success does not clear it.
    EXPECT_TRUE(archive.ExtractCurrent(Folder("other"), QString()));
    EXPECT_EQ(archive.LastError(), "Can't create folder " + destination + "/sub.");
    // A folder where the file must go.
    Folder("third/sub/file.txt");
    EXPECT_FALSE(archive.ExtractCurrent(SandboxPath("third"), QString()));
    EXPECT_EQ(archive.LastError(), "Can't write in " + SandboxPath("third/sub/file.txt") + ".");
    EXPECT_TRUE(QFileInfo(SandboxPath("third/sub/file.txt")).isDir());

    RecordingLogger log;
    EXPECT_EQ(archive.ExtractCurrentToMemory(QString()), QByteArray("data"));
    EXPECT_TRUE(log.Lines().empty());
    archive.Next();
    EXPECT_TRUE(archive.ExtractCurrentToMemory(QString()).isEmpty());
    EXPECT_TRUE(log.Has("Error with zipfile in unzOpenCurrentFilePassword",
                        Loc("ExtractCurrentToMemory")));
    EXPECT_FALSE(archive.ExtractCurrent(destination, QString()));
}

// An entry that fails once its folders are made (its data does not match its
// CRC, as a wrong password that passes the cipher's check byte also ends):
// the folders this extraction made for it go again, those that were there
// stay.
TEST(ZipArchive, AnEntryThatFailsTakesAwayTheFoldersItMade)
{
    const QString path = MakeZipWithWrongCrc("crc.zip", "a/b/c.txt", "the entry's data");
    const struct {
        const char* what;
        QStringList before;  // folders there before, below the destination
    } cases[] = {
        {"nothing there", {}},
        {"the first folder there", {"a"}},
        {"every folder there", {"a", "a/b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString destination = SandboxPath(QString("crc-") + c.what);
        QDir().mkpath(destination);
        QStringList listed;
        for (const QString& folder : c.before) {
            ASSERT_TRUE(QDir(destination).mkpath(folder));
            listed << folder + "/";
        }
        ZipArchive archive(path);
        ASSERT_EQ(archive.StartIterate(), 1);
        EXPECT_FALSE(archive.ExtractCurrent(destination, QString()));
        EXPECT_EQ(Listing(destination), listed);
    }
}

// A translator that answers every text of one context with a marked copy.
class MarkingTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) != "Quorvel::ZipArchive")
            return QString();
        return QStringLiteral("[de] ") + QString::fromUtf8(source);
    }
};

TEST(ZipArchive, TextsAreTranslatedInTheClassContext)
{
    EXPECT_STREQ(ZipArchive::staticMetaObject.className(), "Quorvel::ZipArchive");
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    const QString path = MakeZip("tr.zip", {{"f.txt", "f"}});
    ZipArchive archive(path);
    EXPECT_EQ(archive.LastError(), "[de] " + kNoError);
    ASSERT_EQ(archive.StartIterate(), 1);
    ASSERT_TRUE(WriteFile(SandboxPath("blocked"), "file"));
    EXPECT_FALSE(archive.ExtractCurrent(SandboxPath("blocked/dest"), QString()));
    EXPECT_EQ(archive.LastError(),
              "[de] Can't create folder " + SandboxPath("blocked/dest") + ".");
    QCoreApplication::removeTranslator(&translator);
}

}  // namespace
