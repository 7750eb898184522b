// Whole-archive extraction by ZipHelper::extractFiles: archives made by the
// record writer of the fixture scripts and by Info-ZIP's zip, dates checked
// against the C library's reading of local time and against unzip's, the
// hostile archives in every form, and two extractions at once.
#include <gtest/gtest.h>

#include <windows.h>

#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "GBQCNativePath.h"
#include "TestChild.h"
#include "TestLimits.h"
#include "ZipArchive.h"
#include "ZipHelper.h"
#include "ZipLimits.h"
#include "ZipTestSupport.h"
#include "TestZone.h"

using namespace ZipTest;

namespace {

QString Archive(const QString& name)
{
    return QString::fromUtf8(ZIP_EXTRACT_ARCHIVES) + "/" + name;
}

QString Hostile(const QString& name)
{
    return QString::fromUtf8(ZIP_HOSTILE_ARCHIVES) + "/" + name;
}

// Unix seconds of a local time, by the C library.
int64_t LocalToUnix(int year, int month, int day, int hour, int minute, int second)
{
    struct tm fields = {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    return int64_t(mktime(&fields));
}

struct Times {
    bool read = false;
    int64_t creation = 0;   // Unix seconds
    int64_t lastWrite = 0;
};

int64_t UnixOf(const FILETIME& time)
{
    const uint64_t ticks = uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    return int64_t(ticks / 10000000) - 11644473600;
}

// Through the long form, which opens at any length.
Times Win32Times(const QString& path)
{
    Times times;
    const QString win32 = "\\\\?\\" + GBQCNativePath::toWin32(path);
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(win32.utf16()), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return times;
    FILETIME creation, access, write;
    times.read = GetFileTime(file, &creation, &access, &write) != FALSE;
    CloseHandle(file);
    times.creation = UnixOf(creation);
    times.lastWrite = UnixOf(write);
    return times;
}

int64_t StatSeconds(const QString& path)
{
    struct stat status = {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int64_t(status.st_mtim.tv_sec);
}

class ZipHelperExtractTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mParent = Folder("work");
        mDestination = Folder("work/dest");
    }

    // An archive Info-ZIP's zip makes of files given as relative path and
    // data (a trailing '/' for a folder), every item dated `mtime` (UTC).
    QString InfoZip(const QString& name, const QList<QPair<QString, QByteArray>>& items,
                    const QStringList& options = {}, int64_t mtime = 1300109862)
    {
        const QString source = Folder("source-" + name);
        QStringList paths;
        for (const auto& item : items) {
            const QString path = source + "/" + item.first;
            if (item.first.endsWith('/'))
                QDir().mkpath(path);
            else
                EXPECT_TRUE(WriteFile(path, item.second));
            paths << item.first;
        }
        // Files first, then every date, so that no later write moves one.
        for (const QString& relative : paths) {
            struct timespec times[2];
            times[0].tv_sec = time_t(mtime);
            times[0].tv_nsec = 0;
            times[1] = times[0];
            EXPECT_EQ(utimensat(AT_FDCWD, QFile::encodeName(source + "/" + relative).constData(),
                                times, 0),
                      0);
        }
        const QString path = SandboxPath(name);
        const RunResult made = RunProgram("zip", QStringList{"-q"} + options +
                                                     QStringList{path} + paths,
                                          source);
        EXPECT_EQ(made.exitCode, 0) << made.output.constData();
        return path;
    }

    QString mParent;
    QString mDestination;
    ScopedLimits mLimits;
};

// The tree a/, a/b.txt and c.txt, from the record writer (dated 2011-03-14
// 13:37:42 local) and from Info-ZIP (dated by its files, read in the zone),
// under two zones: each file's creation and last-write time are the entry's
// date, as the C library and unzip read it.
TEST_F(ZipHelperExtractTest, PlainExtractionKeepsFoldersAndDates)
{
    for (const char* zone : {"JST-9", "EST5"}) {
        ZoneScope scope(zone);
        const QString zoneName = QString::fromLatin1(zone);
        const QString infoZip =
            InfoZip("tree-" + zoneName + ".zip",
                    {{"a/", {}}, {"a/b.txt", "bee\n"}, {"c.txt", QByteArray("sea\n").repeated(50)}});
        const struct {
            QString archive;
            int64_t expected;
        } cases[] = {
            {Archive("tree.zip"), LocalToUnix(2011, 3, 14, 13, 37, 42)},
            {infoZip, 1300109862},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE((zoneName + " " + c.archive).toStdString());
            const QString destination = Folder("dest-" + zoneName + "-" + QFileInfo(c.archive).baseName());
            RecordingLogger log;
            ASSERT_TRUE(ZipHelper::extractFiles(c.archive, destination, false, QString(), false));
            EXPECT_TRUE(log.Lines().empty());
            EXPECT_TRUE(QFileInfo(destination + "/a").isDir());
            EXPECT_EQ(ReadFile(destination + "/a/b.txt"), QByteArray("bee\n"));
            EXPECT_EQ(ReadFile(destination + "/c.txt"), QByteArray("sea\n").repeated(50));
            // unzip's reading of the same entries.
            const QString theirs = Folder("theirs-" + zoneName + "-" + QFileInfo(c.archive).baseName());
            ASSERT_EQ(RunProgram("unzip", {"-q", "-o", c.archive, "-d", theirs}).exitCode, 0);
            for (const QString file : {"a/b.txt", "c.txt"}) {
                const Times times = Win32Times(destination + "/" + file);
                ASSERT_TRUE(times.read) << file.toStdString();
                EXPECT_EQ(times.creation, c.expected) << file.toStdString();
                EXPECT_EQ(times.lastWrite, c.expected) << file.toStdString();
                EXPECT_EQ(StatSeconds(destination + "/" + file), c.expected);
                EXPECT_EQ(StatSeconds(destination + "/" + file), StatSeconds(theirs + "/" + file));
            }
        }
    }
}

TEST_F(ZipHelperExtractTest, UnixModeBitsAreAdded)
{
    ASSERT_TRUE(ZipHelper::extractFiles(Archive("tree.zip"), mDestination, false, QString(), false));
    const QFile::Permissions permissions = QFile::permissions(mDestination + "/a/b.txt");
    EXPECT_TRUE(permissions.testFlag(QFile::ExeOwner));
    EXPECT_TRUE(permissions.testFlag(QFile::ExeGroup));
    EXPECT_TRUE(permissions.testFlag(QFile::ExeOther));
    EXPECT_FALSE(QFile::permissions(mDestination + "/c.txt").testFlag(QFile::ExeOwner));
}

TEST_F(ZipHelperExtractTest, NameListWritesMatchesStraightIntoTheFolder)
{
    const QString infoZip = InfoZip("tree-list.zip", {{"a/", {}}, {"a/b.txt", "bee\n"},
                                                      {"c.txt", "sea\n"}});
    for (const QString& archive : {Archive("tree.zip"), infoZip}) {
        SCOPED_TRACE(archive.toStdString());
        const QString destination = Folder("list-" + QFileInfo(archive).baseName());
        ASSERT_TRUE(ZipHelper::extractFiles(archive, QStringList{"B.TXT"}, destination, false,
                                            QString()));
        EXPECT_EQ(Listing(destination),
                  QStringList{"b.txt " + QCryptographicHash::hash("bee\n", QCryptographicHash::Sha1).toHex()});
    }

    // Nothing matches: nothing is written and the result is false.
    const QString none = Folder("list-none");
    EXPECT_FALSE(ZipHelper::extractFiles(Archive("tree.zip"), QStringList{"d.txt"}, none, false,
                                         QString()));
    EXPECT_TRUE(Listing(none).isEmpty());
    // The filter ends with the call: the next extraction takes every entry.
    ASSERT_TRUE(ZipHelper::extractFiles(Archive("tree.zip"), none, false, QString(), false));
    EXPECT_TRUE(QFileInfo(none + "/c.txt").isFile());

    // x/b.txt and y/b.txt land on one target, the later one last.
    const QString two = Folder("list-two");
    ASSERT_TRUE(ZipHelper::extractFiles(Archive("two-b.zip"), QStringList{"b.txt"}, two, false,
                                        QString()));
    EXPECT_EQ(Listing(two).size(), 1);
    EXPECT_EQ(ReadFile(two + "/b.txt"), QByteArray("second\n"));
}

TEST_F(ZipHelperExtractTest, FlattenedExtractionKeepsTheImmediateFolder)
{
    const QString infoZip = InfoZip("flat-iz.zip", {{"a/b/c.txt", "c in b\n"}, {"a/d.txt", "d in a\n"}});
    for (const QString& archive : {Archive("flat.zip"), infoZip}) {
        SCOPED_TRACE(archive.toStdString());
        const QString destination = Folder("flat-" + QFileInfo(archive).baseName());
        ASSERT_TRUE(ZipHelper::extractFiles(archive, destination, false, QString(), true));
        QStringList expected = {"a/", "b/", "b/c.txt", "a/d.txt"};
        QStringList actual;
        for (const QString& line : Listing(destination))
            actual << line.section(' ', 0, 0);
        expected.sort();
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(ReadFile(destination + "/b/c.txt"), QByteArray("c in b\n"));
        EXPECT_EQ(ReadFile(destination + "/a/d.txt"), QByteArray("d in a\n"));
    }

    // Folder entries a/, a/b/, a/e/: b and e are made in the destination, a
    // is dropped because a/b begins with it.
    const QString infoFolders = InfoZip("flat-folders-iz.zip", {{"a/", {}}, {"a/b/", {}}, {"a/e/", {}}});
    for (const QString& archive : {Archive("flat-folders.zip"), infoFolders}) {
        SCOPED_TRACE(archive.toStdString());
        const QString destination = Folder("flat-folders-" + QFileInfo(archive).baseName());
        ASSERT_TRUE(ZipHelper::extractFiles(archive, destination, false, QString(), true));
        EXPECT_EQ(Listing(destination), QStringList({"b/", "e/"}));
    }
}

TEST_F(ZipHelperExtractTest, OneLeadingSlashIsDropped)
{
    ASSERT_TRUE(ZipHelper::extractFiles(Archive("leading-slash.zip"), mDestination, false,
                                        QString(), false));
    EXPECT_EQ(ReadFile(mDestination + "/x.txt"), QByteArray("x\n"));
    EXPECT_FALSE(QFileInfo::exists("/x.txt"));
}

TEST_F(ZipHelperExtractTest, TwoLeadingSlashesAreRefused)
{
    RecordingLogger log;
    EXPECT_FALSE(ZipHelper::extractFiles(Archive("double-slash.zip"), mDestination, false,
                                         QString(), false));
    EXPECT_TRUE(log.Has("Entry name leads outside the destination: /x.txt",
                        "ZipHelper::doExtractCurrentFile"));
    // The entry before it stays.
    EXPECT_EQ(Listing(mDestination),
              QStringList{"ok.txt " + QCryptographicHash::hash("ok\n", QCryptographicHash::Sha1).toHex()});
}

TEST_F(ZipHelperExtractTest, AnExistingTargetIsReplaced)
{
    ASSERT_TRUE(WriteFile(mDestination + "/c.txt", QByteArray("old and longer content\n").repeated(20)));
    ASSERT_TRUE(WriteFile(mDestination + "/a/b.txt", "old"));
    ASSERT_TRUE(ZipHelper::extractFiles(Archive("tree.zip"), mDestination, false, QString(), false));
    EXPECT_EQ(ReadFile(mDestination + "/c.txt"), QByteArray("sea\n").repeated(50));
    EXPECT_EQ(ReadFile(mDestination + "/a/b.txt"), QByteArray("bee\n"));
}

TEST_F(ZipHelperExtractTest, PasswordsOpenEncryptedEntriesAndNothingElseWrites)
{
    const QString infoZip = InfoZip("pw-iz.zip", {{"plain.txt", "not secret\n"},
                                                  {"secret.txt", QByteArray("deflated secret\n").repeated(20)},
                                                  {"stored-secret.txt", "stored secret\n"}},
                                    {"-P", "Extract-Pa55"});
    for (const QString& archive : {Archive("encrypted.zip"), infoZip}) {
        SCOPED_TRACE(archive.toStdString());
        const bool allEncrypted = archive == infoZip;
        const struct {
            bool usePassword;
            QString password;
        } failing[] = {{false, "Extract-Pa55"}, {true, QString()}, {true, "wrong"}};
        for (const auto& c : failing) {
            const QString destination = Folder("pw-fail");
            QDir(destination).removeRecursively();
            QDir().mkpath(destination);
            RecordingLogger log;
            EXPECT_FALSE(ZipHelper::extractFiles(archive, destination, c.usePassword, c.password,
                                                 false));
            // The cipher checks a password by one byte of the entry's random
            // header, which a wrong one passes 1 time in 256; only the data
            // then refuses it, after the opening. Info-ZIP's header is new on
            // every run, so there only a missing password fails at the open.
            if (archive != infoZip || !c.usePassword || c.password.isEmpty()) {
                EXPECT_TRUE(log.Has("Error with zipfile in unzOpenCurrentFilePassword",
                                    "ZipHelper::doExtractCurrentFile"));
            }
            // Nothing of an encrypted entry; the plain entry before it stays.
            const QStringList listing = Listing(destination);
            EXPECT_EQ(listing.size(), allEncrypted ? 0 : 1);
            EXPECT_FALSE(QFileInfo::exists(destination + "/secret.txt"));
        }
        const QString destination = Folder("pw-ok-" + QFileInfo(archive).baseName());
        ASSERT_TRUE(ZipHelper::extractFiles(archive, destination, true, "Extract-Pa55", false));
        EXPECT_EQ(ReadFile(destination + "/secret.txt"), QByteArray("deflated secret\n").repeated(20));
        EXPECT_EQ(ReadFile(destination + "/stored-secret.txt"), QByteArray("stored secret\n"));
        EXPECT_EQ(ReadFile(destination + "/plain.txt"), QByteArray("not secret\n"));
    }
}

TEST_F(ZipHelperExtractTest, ACrcMismatchLeavesNoFileAndEndsTheWalk)
{
    RecordingLogger log;
    EXPECT_FALSE(ZipHelper::extractFiles(Hostile("checksum.zip"), mDestination, false, QString(),
                                         false));
    EXPECT_TRUE(log.Has("Error with zipfile in unzCloseCurrentFile", "ZipHelper::doExtractCurrentFile"));
    EXPECT_TRUE(Listing(mDestination).isEmpty());
    // Under a name list the failed entry is not counted either.
    EXPECT_FALSE(ZipHelper::extractFiles(Hostile("checksum.zip"), QStringList{"crc-deflated.txt"},
                                         mDestination, false, QString()));
    EXPECT_TRUE(Listing(mDestination).isEmpty());
}

// The entry fails at its end, once its folders are made: they go again, and
// folders that were there before stay.
TEST_F(ZipHelperExtractTest, AnEntryThatFailsTakesAwayTheFoldersItMade)
{
    const QString archive = MakeZipWithWrongCrc("crc-in-folders.zip", "a/b/c.txt", "the entry's data");
    for (const QStringList& before : {QStringList{}, QStringList{"a/"}, QStringList{"a/", "a/b/"}}) {
        SCOPED_TRACE(before.join(' ').toStdString());
        QDir(mDestination).removeRecursively();
        QDir().mkpath(mDestination);
        for (const QString& folder : before)
            ASSERT_TRUE(QDir(mDestination).mkpath(folder));
        RecordingLogger log;
        EXPECT_FALSE(ZipHelper::extractFiles(archive, mDestination, false, QString(), false));
        EXPECT_EQ(Listing(mDestination), before);
    }
}

TEST_F(ZipHelperExtractTest, AnArchiveThatDoesNotOpen)
{
    RecordingLogger log;
    const QString missing = SandboxPath("missing.zip");
    EXPECT_FALSE(ZipHelper::extractFiles(missing, mDestination, false, QString(), false));
    EXPECT_TRUE(log.Has("Can't open zip archive: " + missing, "ZipHelper::extractFiles"));
}

TEST_F(ZipHelperExtractTest, LongestNameIsNotPassedOver)
{
    // The 16-bit length field keeps every name at or below 65,535 bytes, under
    // the 65,536 above which an entry is passed over: the longest name is
    // tried, and no file system takes such a path.
    RecordingLogger log;
    EXPECT_FALSE(ZipHelper::extractFiles(Hostile("long-fields.zip"), mDestination, false,
                                         QString(), false));
    bool opening = false;
    for (const auto& line : log.Lines())
        opening |= line.message.startsWith("Error opening file: ");
    EXPECT_TRUE(opening);
    // Under a name list it is filtered out, and the longest extra field reads.
    ASSERT_TRUE(ZipHelper::extractFiles(Hostile("long-fields.zip"), QStringList{"long-extra.txt"},
                                        mDestination, false, QString()));
    EXPECT_EQ(ReadFile(mDestination + "/long-extra.txt"), QByteArray("long extra\n"));
}

TEST_F(ZipHelperExtractTest, TheWholeArchiveLimitEndsTheWalk)
{
    Quorvel::ZipLimits::GetInstance().SetArchiveExtractionSize(100);
    RecordingLogger log;
    EXPECT_FALSE(ZipHelper::extractFiles(Archive("tree.zip"), mDestination, false, QString(), false));
    // a/b.txt (4 bytes) fits, c.txt (200) does not.
    EXPECT_EQ(ReadFile(mDestination + "/a/b.txt"), QByteArray("bee\n"));
    EXPECT_FALSE(QFileInfo::exists(mDestination + "/c.txt"));
    Quorvel::ZipLimits::GetInstance().SetArchiveExtractionSize(204);
    EXPECT_TRUE(ZipHelper::extractFiles(Archive("tree.zip"), mDestination, false, QString(), false));
}

// Every hostile archive, in every form, writes nothing beside the destination.
QStringList Beside(const QString& destination)
{
    const QString parent = QFileInfo(destination).path();
    const QString own = QFileInfo(destination).fileName() + "/";
    QStringList lines;
    for (const QString& line : Listing(parent))
        if (!line.startsWith(own) && line != own)
            lines << line;
    return lines;
}

TEST_F(ZipHelperExtractTest, HostileArchivesStayInsideTheDestination)
{
    const QString outside = Folder("work/outside");
    ASSERT_TRUE(WriteFile(outside + "/keep.txt", "outside file"));
    const QStringList archives =
        QDir(QString::fromUtf8(ZIP_HOSTILE_ARCHIVES)).entryList({"*.zip"}, QDir::Files, QDir::Name);
    ASSERT_GT(archives.size(), 20);
    int form = 0;
    for (const QString& name : archives) {
        for (int shape = 0; shape < 3; ++shape) {
            SCOPED_TRACE(name.toStdString() + " shape " + std::to_string(shape));
            const QString destination = mParent + "/dest" + QString::number(form++);
            QDir().mkpath(destination);
            ASSERT_TRUE(QFile::link(outside, destination + "/link"));
            const QStringList parentBefore = Beside(destination);
            if (shape == 2)
                ZipHelper::extractFiles(Hostile(name), QStringList{"x", "x.txt", "lnk", "dup.txt",
                                                                   "inner.txt", "one.txt"},
                                        destination, true, "Pa55-word");
            else
                ZipHelper::extractFiles(Hostile(name), destination, true, "Pa55-word", shape == 1);
            EXPECT_EQ(Beside(destination), parentBefore);
            EXPECT_TRUE(QFileInfo(destination + "/link").isSymLink());
        }
    }
    EXPECT_FALSE(QFileInfo::exists("/x"));
    EXPECT_FALSE(QFileInfo::exists("/x.txt"));
}

TEST_F(ZipHelperExtractTest, TraversalNamesEndTheWalkWithTheirLogLine)
{
    RecordingLogger log;
    EXPECT_FALSE(ZipHelper::extractFiles(Hostile("traversal.zip"), mDestination, false, QString(),
                                         false));
    EXPECT_TRUE(log.Has("Entry name leads outside the destination: ../x",
                        "ZipHelper::doExtractCurrentFile"));
    EXPECT_TRUE(Listing(mDestination).isEmpty());
}

// The stand-in's store of what Windows keeps and POSIX does not (one entry
// per device and inode, named "<device>-<inode>" in hexadecimal): the entries
// that name no file in the sandbox (the store's own files aside: they take
// the numbers of files that went).
QStringList StoreEntriesOfGoneFiles()
{
    const QString root = QString::fromStdString(TestSandboxRoot());
    const QString store = root + "/attributes";
    QSet<QString> live;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status = {};
        if (path.startsWith(store) || lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        const uint64_t device = uint64_t(major(status.st_dev)) << 32 | minor(status.st_dev);
        live.insert(QString::number(device, 16) + "-" + QString::number(uint64_t(status.st_ino), 16));

    }
    QStringList gone;
    for (const QString& entry : QDir(store).entryList(QDir::Files))
        if (!live.contains(entry))
            gone << entry;
    return gone;
}

// An extraction that replaces the first entry's file and then fails at the
// second, repeated into one folder: the stand-in is told of every file this
// layer replaces or removes, so its store keeps no entry of a file that is
// gone (each replaced file was dated through it).
TEST_F(ZipHelperExtractTest, RepeatedFailingExtractionsLeaveNoStoreEntryOfAGoneFile)
{
    QByteArray random(200 * 1024, '\0');
    QRandomGenerator generator(105);
    for (char& c : random)
        c = char(generator.bounded(256));
    const QString tooBig = InfoZip("too-big.zip", {{"one.txt", "1\n"}, {"big.bin", random},
                                                   {"three.txt", "3\n"}});
    const struct {
        const char* name;
        QString archive;
        rlim_t writeLimit;  // 0: none
    } cases[] = {
        {"a CRC mismatch", Archive("second-fails.zip"), 0},
        {"a write past the limit", tooBig, 64 * 1024},
    };
    const int kCalls = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString destination = Folder(QString("repeated-%1").arg(c.writeLimit));
        const std::string outcome = RunInChild([&] {
            std::unique_ptr<FileSizeLimit> limit(c.writeLimit ? new FileSizeLimit(c.writeLimit)
                                                              : nullptr);
            std::string results;
            for (int i = 0; i < kCalls; ++i)
                results += ZipHelper::extractFiles(c.archive, destination, false, QString(), false)
                               ? 't'
                               : 'f';
            return results;
        });
        EXPECT_EQ(outcome, std::string(kCalls, 'f'));
        EXPECT_EQ(ReadFile(destination + "/one.txt"), QByteArray("1\n"));
        EXPECT_EQ(Listing(destination).size(), 1);
        EXPECT_EQ(StoreEntriesOfGoneFiles(), QStringList());
    }
}

// Names the file system takes (up to 255 bytes) extract in both forms, also
// in scripts of three and four bytes a character, whose temporary names
// must fit as well.
TEST_F(ZipHelperExtractTest, EveryNameTheFileSystemTakesExtracts)
{
    const QString wen = QString(QChar(0x6587));
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QStringList names = {wen.repeated(80) + ".txt", wen.repeated(81) + ".txt",
                               wen.repeated(83) + ".txt", face.repeated(62) + ".txt",
                               QString(251, 'n') + ".txt"};
    QList<QPair<QString, QByteArray>> items;
    for (const QString& name : names) {
        ASSERT_LE(QFile::encodeName(name).size(), 255);
        items.append({name, name.toUtf8()});
    }
    const QString archive = InfoZip("long-names.zip", items);

    RecordingLogger log;
    const QString helper = Folder("names-helper");
    EXPECT_TRUE(ZipHelper::extractFiles(archive, helper, false, QString(), false));
    const QString reader = Folder("names-reader");
    Quorvel::ZipArchive zip(archive);
    ASSERT_EQ(zip.StartIterate(), names.size());
    for (; !zip.AtEnd(); zip.Next())
        EXPECT_TRUE(zip.ExtractCurrent(reader, QString()))
            << zip.CurrentFileName().toStdString() << ": " << zip.LastError().toStdString();
    EXPECT_TRUE(log.Lines().empty());
    for (const QString& folder : {helper, reader})
        for (const QString& name : names)
            EXPECT_EQ(ReadFile(folder + "/" + name), name.toUtf8()) << name.toStdString();
    EXPECT_EQ(Listing(helper), Listing(reader));
}

// An entry's date reaches its file at any length of the target's path: a
// short one and one of 286 units (past MAX_PATH) alike.
TEST_F(ZipHelperExtractTest, FilesAreDatedAtAnyPathLength)
{
    ZoneScope zone("UTC0");
    const int64_t dated = LocalToUnix(1995, 6, 15, 12, 0, 0);
    const QString archive = InfoZip("dated.zip", {{"dated.txt", "dated\n"}}, {}, dated);
    const QString shortOne = Folder("d");
    QString deep = mParent + "/" + QString(120, 'p');
    // The folder's text, then "\\" and a name, then "\\dated.txt" (10 units).
    const int units = GBQCNativePath::toWin32(deep).size();
    deep += "/" + QString(286 - units - 1 - 10, 'q');
    QDir().mkpath(deep);
    ASSERT_EQ(GBQCNativePath::toWin32(deep + "/dated.txt").size(), 286);
    for (const QString& folder : {shortOne, deep}) {
        SCOPED_TRACE(GBQCNativePath::toWin32(folder + "/dated.txt").size());
        ASSERT_TRUE(ZipHelper::extractFiles(archive, folder, false, QString(), false));
        EXPECT_EQ(StatSeconds(folder + "/dated.txt"), dated);
        const Times times = Win32Times(folder + "/dated.txt");
        ASSERT_TRUE(times.read);
        EXPECT_EQ(times.creation, dated);
        EXPECT_EQ(times.lastWrite, dated);
    }
}

TEST_F(ZipHelperExtractTest, MakeFoldersMakesTheMissingLevels)
{
    EXPECT_TRUE(makeFolders(mDestination + "/p/q/r"));
    EXPECT_TRUE(QFileInfo(mDestination + "/p/q/r").isDir());
    EXPECT_TRUE(makeFolders(mDestination + "/p/q/r"));
    ASSERT_TRUE(WriteFile(mDestination + "/file", "a file"));
    EXPECT_FALSE(makeFolders(mDestination + "/file/below"));
    EXPECT_FALSE(QFileInfo::exists(mDestination + "/file/below"));
}

TEST_F(ZipHelperExtractTest, SetFileDosDateLeavesAFileThatDoesNotOpenAlone)
{
    ZoneScope zone("UTC0");
    const QString path = mDestination + "/dated.txt";
    ASSERT_TRUE(WriteFile(path, "dated"));
    // 1999-12-31 23:59:58 local.
    setFileDosDate(path, uint32_t(((1999 - 1980) << 9 | 12 << 5 | 31) << 16 | (23 << 11 | 59 << 5 | 29)));
    EXPECT_EQ(StatSeconds(path), LocalToUnix(1999, 12, 31, 23, 59, 58));
    const int64_t before = StatSeconds(path);
    setFileDosDate(path, 0);  // no valid date
    EXPECT_EQ(StatSeconds(path), before);
    setFileDosDate(mDestination + "/missing.txt", 0x3E6E792D);
    EXPECT_FALSE(QFileInfo::exists(mDestination + "/missing.txt"));
}

// Two threads extracting different archives at once both end correctly.
TEST_F(ZipHelperExtractTest, TwoThreadsAtOnce)
{
    QList<QPair<QString, QByteArray>> first, second;
    for (int i = 0; i < 40; ++i) {
        first.append({QString("one/f%1.txt").arg(i), QByteArray("first ") + QByteArray::number(i)});
        second.append({QString("two/s%1.txt").arg(i), QByteArray("second ").repeated(i + 1)});
    }
    const QString archives[2] = {InfoZip("first.zip", first), InfoZip("second.zip", second)};
    const QString destinations[2] = {Folder("threads/one"), Folder("threads/two")};
    // The first thread's name lists would reach the second's extractions,
    // which would then find nothing, were they not one at a time.
    std::atomic<int> succeeded{0};
    std::thread workers[2];
    for (int t = 0; t < 2; ++t)
        workers[t] = std::thread([&, t] {
            for (int round = 0; round < 4; ++round) {
                const bool ok =
                    t == 0 && round % 2 == 0
                        ? ZipHelper::extractFiles(archives[0], QStringList{"f7.txt"},
                                                  destinations[0], false, QString())
                        : ZipHelper::extractFiles(archives[t], destinations[t], false, QString(),
                                                  false);
                succeeded += ok ? 1 : 0;
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(succeeded.load(), 8);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(ReadFile(destinations[0] + QString("/one/f%1.txt").arg(i)),
                  QByteArray("first ") + QByteArray::number(i));
        EXPECT_EQ(ReadFile(destinations[1] + QString("/two/s%1.txt").arg(i)),
                  QByteArray("second ").repeated(i + 1));
    }
    EXPECT_EQ(ReadFile(destinations[0] + "/f7.txt"), QByteArray("first 7"));
}

}  // namespace
