// Archives made to hurt the reader (by zip_fixtures.py, at build time): names leading out of
// the destination, links already there, sizes above the limits, a small bomb,
// checksum failures, cut data, the longest fields, too many entries,
// duplicates and file/folder clashes. Nothing may be written outside the
// destination, and a failed entry leaves nothing half-written.
#include <gtest/gtest.h>

#include <unistd.h>

#include "ZipArchive.h"
#include "ZipArchiver.h"
#include "ZipHelper.h"
#include "ZipLimits.h"
#include "ZipTestSupport.h"

using Quorvel::ZipArchive;
using Quorvel::ZipLimits;
using namespace ZipTest;

namespace {

// Fixture for the hostile-archive tests: each test gets paths into the build-time fixture folder
// and a fresh work folder that holds the destination. mLimits lives for the whole test, and the
// tests that lower ZipLimits do not set them back themselves.
class ZipHostileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ZIP_HOSTILE_ARCHIVES is a compile-time string macro naming the folder of generated
        // archives, so Fixture("x.zip") is that folder plus "/x.zip".
        mFixtures = QString::fromUtf8(ZIP_HOSTILE_ARCHIVES);
        // mParent is the parent of the destination, so a name such as "../x" would land here;
        // tests snapshot it to prove nothing appeared beside dest.
        mParent = Folder("work");
        mDestination = Folder("work/dest");
    }
    QString Fixture(const QString& name) const { return mFixtures + "/" + name; }

    QString mFixtures;
    QString mParent;
    QString mDestination;
    ScopedLimits mLimits;
};

TEST_F(ZipHostileTest, NamesLeadingOutsideAreRefused)
{
    // Snapshots of the parent and of the whole sandbox are taken before any extraction, and the
    // end of the test requires both to be unchanged.
    const QStringList parentBefore = Listing(mParent);
    const QStringList sandboxBefore = Listing(SandboxPath(""));
    ZipArchive archive(Fixture("traversal.zip"));
    QStringList names;
    for (archive.StartIterate(); !archive.AtEnd(); archive.Next()) {
        const QString name = archive.CurrentFileName();
        names << name;
        EXPECT_FALSE(archive.ExtractCurrent(mDestination, QString())) << name.toStdString();
        // The reported name has backslashes turned into slashes, so the entry "..\\x" is reported
        // as "../x".
        EXPECT_EQ(archive.LastError(),
                  "Can't extract " + QString(name).replace('\\', '/') +
                      ": its name leads outside the destination folder.");
        // Reading into memory is not affected.
        if (!name.endsWith('/')) {
            // The folder entry "../up/" has no data, so only file entries are read back; they all
            // hold the same payload.
            EXPECT_EQ(archive.ExtractCurrentToMemory(QString()), QByteArray("escaped\n"));
        }
    }
    // The names cover a plain climb, an absolute root, a double-slash root, a drive letter, a
    // backslash climb, a climb hidden behind a real folder ("a/../../x" ends one level above
    // dest), a repeated "../x" and a folder entry.
    EXPECT_EQ(names, QStringList({"../x", "/x", "//x", "C:/x", "..\\x", "a/../../x", "../x",
                                  "../up/"}));
    EXPECT_EQ(Listing(mParent), parentBefore);
    EXPECT_EQ(Listing(SandboxPath("")), sandboxBefore);
    // The real root is checked too, because joining "/x" onto nothing would write there.
    EXPECT_FALSE(QFileInfo::exists("/x"));
}

TEST_F(ZipHostileTest, LinksInTheDestinationDoNotLeadOut)
{
    // outside sits beside work, and dest/link is a symlink to it, so following the link from
    // inside dest would write into outside.
    const QString outside = Folder("outside");
    ASSERT_TRUE(WriteFile(outside + "/keep.txt", "outside file"));
    ASSERT_TRUE(QFile::link(outside, mDestination + "/link"));
    const QStringList outsideBefore = Listing(outside);
    ZipArchive archive(Fixture("link.zip"));
    for (archive.StartIterate(); !archive.AtEnd(); archive.Next()) {
        const QString name = archive.CurrentFileName();
        EXPECT_FALSE(archive.ExtractCurrent(mDestination, QString())) << name.toStdString();
        EXPECT_EQ(archive.LastError(), "Can't extract " + name +
                                           ": its name leads outside the destination folder.");
    }
    // Listing also records content, so an overwritten keep.txt fails this check just as an added
    // file would.
    EXPECT_EQ(Listing(outside), outsideBefore);
    // Refusing the entries must not remove the link that was already in the destination.
    EXPECT_TRUE(QFileInfo(mDestination + "/link").isSymLink());

    // A link to a file outside, and a dangling one, are not written through.
    QFile::remove(mDestination + "/link");
    ASSERT_TRUE(QFile::link(outside + "/keep.txt", mDestination + "/link"));
    // StartIterate returns the entry count, 3 here; the two Next calls reach the third entry,
    // which is tried with the link now pointing at a file.
    ASSERT_EQ(archive.StartIterate(), 3);
    archive.Next();
    archive.Next();
    EXPECT_FALSE(archive.ExtractCurrent(mDestination, QString()));
    QFile::remove(mDestination + "/link");
    // The same third entry is tried again without restarting, with the link dangling at new.txt; a
    // write through it would create new.txt in outside, which the listing check would catch.
    ASSERT_TRUE(QFile::link(outside + "/new.txt", mDestination + "/link"));
    EXPECT_FALSE(archive.ExtractCurrent(mDestination, QString()));
    EXPECT_EQ(Listing(outside), outsideBefore);
}

// An entry extracted onto a name that is a link to a file inside the
// destination replaces the link, as any entry replaces what is at its name:
// the name becomes a plain file with the entry's data and the file the link
// led to stays as it was (kept aside, it is the link that is kept).
TEST_F(ZipHostileTest, ALinkInsideTheDestinationIsReplacedNotWrittenThrough)
{
    // The archive is made at test time with the library's own writer, so its single entry is named
    // link.txt.
    const QString source = SandboxPath("source/link.txt");
    ASSERT_TRUE(WriteFile(source, "from the archive"));
    const QString made = SandboxPath("made.zip");
    Quorvel::ZipArchiver archiver(made);
    ASSERT_TRUE(archiver.StartWriting(false, QString(), 6));
    ASSERT_TRUE(archiver.AddFile(source, "link.txt"));
    ASSERT_TRUE(archiver.FinishWriting());
    const QString link = mDestination + "/link.txt";
    const QString real = mDestination + "/real.txt";
    // Three rounds over the same setup: plain ExtractCurrent, ExtractCurrent with
    // KeepReplacedFiles on, and ZipHelper::extractFiles.
    for (const char* way : {"ExtractCurrent", "kept aside", "extractFiles"}) {
        SCOPED_TRACE(way);
        // Each round restores real.txt and recreates link.txt as a POSIX symlink whose target is
        // the relative name real.txt.
        ASSERT_TRUE(WriteFile(real, "the user's file"));
        QFile::remove(link);
        ASSERT_EQ(symlink("real.txt", QFile::encodeName(link).constData()), 0);
        QString aside;
        if (way == std::string("extractFiles")) {
            ASSERT_TRUE(ZipHelper::extractFiles(made, mDestination, false, QString(), false));
        } else {
            ZipArchive archive(made);
            // Keeping is on only in the "kept aside" round; ReplacedAside then names what was
            // moved away, and the check below requires it to be empty in the other two rounds.
            archive.KeepReplacedFiles(way == std::string("kept aside"));
            ASSERT_EQ(archive.StartIterate(), 1);
            ASSERT_TRUE(archive.ExtractCurrent(mDestination, QString()));
            aside = archive.ReplacedAside();
        }
        EXPECT_FALSE(QFileInfo(link).isSymLink());
        EXPECT_EQ(ReadFile(link), QByteArray("from the archive"));
        EXPECT_EQ(ReadFile(real), QByteArray("the user's file"));
        if (!aside.isEmpty()) {
            EXPECT_EQ(QFileInfo(aside).path(), mDestination);
            // What was kept aside is the old link itself, still pointing at real.txt and placed in
            // the destination folder.
            EXPECT_EQ(QFileInfo(aside).symLinkTarget(), real);
            // The kept link is removed so that the final listing sees only the two expected names.
            ASSERT_TRUE(QFile::remove(aside));
        }
        EXPECT_EQ(aside.isEmpty(), way != std::string("kept aside"));
        // Hidden entries are listed as well, so an aside copy left under a dot-name would make
        // this fail.
        EXPECT_EQ(QDir(mDestination).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                               QDir::Name),
                  QStringList({"link.txt", "real.txt"}));
    }
}

TEST_F(ZipHostileTest, StatedSizesAboveTheLimitsFailFirst)
{
    RecordingLogger log;
    ZipArchive archive(Fixture("stated-size.zip"));
    // Two entries: the first states 300 MiB, and the second really holds 2 MiB of zero bytes.
    ASSERT_EQ(archive.StartIterate(), 2);
    // 300 MiB stated: above the default memory limit of 256 MiB.
    EXPECT_TRUE(archive.ExtractCurrentToMemory(QString()).isEmpty());
    // The refusal is logged by ZipArchive::ExtractCurrentToMemory under the minizip call
    // unzOpenCurrentFilePassword.
    EXPECT_TRUE(log.Has("Error with zipfile in unzOpenCurrentFilePassword",
                        "Quorvel::ZipArchive::ExtractCurrentToMemory"));
    // Lowered limits: the real 2 MiB entry fails both ways before any write.
    ZipLimits::GetInstance().SetMemoryEntrySize(1 << 20);
    ZipLimits::GetInstance().SetDiskEntrySize(1 << 20);
    ASSERT_TRUE(archive.Next());
    EXPECT_TRUE(archive.ExtractCurrentToMemory(QString()).isEmpty());
    // The target is dest/sub, and the empty listing afterwards shows that not even the sub folder
    // was created.
    EXPECT_FALSE(archive.ExtractCurrent(mDestination + "/sub", QString()));
    EXPECT_EQ(archive.LastError(), "Can't read file two-mib.bin from " + Fixture("stated-size.zip") +
                                       ". " + Fixture("stated-size.zip") + " is probably corrupt.");
    EXPECT_TRUE(Listing(mDestination).isEmpty());
    // At the limit itself it passes.
    ZipLimits::GetInstance().SetMemoryEntrySize(2 << 20);
    ZipLimits::GetInstance().SetDiskEntrySize(2 << 20);
    EXPECT_EQ(archive.ExtractCurrentToMemory(QString()), QByteArray(2 << 20, '\0'));
    // The same current entry is extracted again after its earlier failure, without restarting the
    // iteration.
    EXPECT_TRUE(archive.ExtractCurrent(mDestination, QString()));
}

TEST_F(ZipHostileTest, BombsAndChecksumFailuresWriteNothing)
{
    // A file already sits under a checksum entry's name, so a failing entry must leave it neither
    // truncated nor replaced.
    ASSERT_TRUE(WriteFile(mDestination + "/crc-stored.txt", "the older file"));
    const QStringList before = Listing(mDestination);
    // %1 in each error stands for the entry name and %2 for the archive path; the replace calls
    // below fill them in.
    struct Case {
        QString archive;
        QString name;
        QString error;
    } cases[] = {
        {"bomb.zip", "bomb.bin", "Can't read from %2"},
        {"checksum.zip", "crc-stored.txt", "Can't close current file %1."},
        {"checksum.zip", "crc-deflated.txt", "Can't close current file %1."},
        {"checksum.zip", "short.txt", "Can't close current file %1."},
        {"checksum.zip", "short-stored.txt", "Can't close current file %1."},
    };
    for (const Case& c : cases) {
        ZipArchive archive(Fixture(c.archive));
        // A linear search by name that leaves the archive on the matching entry.
        for (archive.StartIterate(); !archive.AtEnd(); archive.Next())
            if (archive.CurrentFileName() == c.name)
                break;
        // AtEnd here would mean the fixture lacks the entry the case names.
        ASSERT_FALSE(archive.AtEnd()) << c.name.toStdString();
        // The logger is created after the entry is found, so only lines from the two extraction
        // attempts are counted.
        RecordingLogger log;
        EXPECT_FALSE(archive.ExtractCurrent(mDestination, QString())) << c.name.toStdString();
        EXPECT_EQ(archive.LastError(), QString(c.error).replace("%1", c.name).replace(
                                           "%2", Fixture(c.archive)));
        EXPECT_TRUE(archive.ExtractCurrentToMemory(QString()).isEmpty());
        // The failed disk and memory attempts together leave exactly one log line.
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    // Listing carries content hashes, so this also proves crc-stored.txt still holds the older
    // text.
    EXPECT_EQ(Listing(mDestination), before);
}

TEST_F(ZipHostileTest, CutDataFailWithoutLeftovers)
{
    const QStringList kinds = {"stored", "deflated", "encrypted"};
    int archives = 0;
    // Each cut-*.zip has a damaged first entry followed by a whole second entry, after.txt.
    for (const QFileInfo& file : QDir(mFixtures).entryInfoList({"cut-*.zip"})) {
        ++archives;
        SCOPED_TRACE(file.fileName().toStdString());
        // Each archive gets its own destination, so leftovers from one cannot hide behind
        // another's.
        const QString destination = Folder("cut/" + file.baseName());
        ZipArchive archive(file.filePath());
        ASSERT_EQ(archive.StartIterate(), 2);
        const QString password = file.fileName().contains("encrypted") ? "Pa55-word" : "";
        EXPECT_FALSE(archive.ExtractCurrent(destination, password));
        EXPECT_TRUE(archive.ExtractCurrentToMemory(password).isEmpty());
        // An empty folder means the failed entry left no partial or temporary file behind.
        EXPECT_TRUE(Listing(destination).isEmpty());
        // The entry after it is whole and reads as usual.
        ASSERT_TRUE(archive.Next());
        // The second entry is read with no password, whatever the first needed.
        EXPECT_TRUE(archive.ExtractCurrent(destination, QString()));
        EXPECT_EQ(ReadFile(destination + "/after.txt"), QByteArray("after\n"));
    }
    // The count guards against the glob matching fewer fixtures than were generated.
    EXPECT_EQ(archives, 21);
}

TEST_F(ZipHostileTest, ArchivesCutAtEveryLength)
{
    // The whole archive is extracted once to build the reference listing of names with content
    // hashes.
    const QByteArray whole = ReadFile(QString::fromUtf8(ZIP_FIXTURES_DATA) + "/known_answer.zip");
    const QString reference = Folder("reference");
    ZipArchive full(QString::fromUtf8(ZIP_FIXTURES_DATA) + "/known_answer.zip");
    for (full.StartIterate(); !full.AtEnd(); full.Next())
        ASSERT_TRUE(full.ExtractCurrent(reference, "Pa55-word"));
    const QStringList expected = Listing(reference);

    const QString path = SandboxPath("work/cut.zip");
    int opened = 0;
    // Every length near the end records, a stride through the data.
    for (int length = 0; length < whole.size();
         length += length < whole.size() - 400 ? 7 : 1) {
        // Each cut overwrites the same file, so only the last cut remains there at the end.
        ASSERT_TRUE(WriteFile(path, whole.left(length)));
        ZipArchive archive(path);
        if (archive.StartIterate() > 0)
            ++opened;
        for (; !archive.AtEnd(); archive.Next()) {
            // Results are ignored: each call may fail, but nothing may crash, and whatever lands
            // must be right.
            archive.ExtractCurrent(mDestination, "Pa55-word");
            archive.ExtractCurrentToMemory("Pa55-word");
        }
    }
    // Only a cut inside the end record after its signature leaves an archive
    // that opens (minizip reads missing fields at the end of the file as
    // present); what it gave is whole and right.
    EXPECT_LE(opened, 18);
    // Every line in dest must equal a reference line, name and hash, so anything a cut archive
    // produced is whole.
    for (const QString& line : Listing(mDestination))
        EXPECT_TRUE(expected.contains(line)) << line.toStdString();
    // The negative lookahead drops lines under dest/; what is left must be just cut.zip, hashed as
    // the last cut of size minus one bytes, so nothing stray appeared in work.
    EXPECT_EQ(Listing(mParent).filter(QRegExp("^(?!dest/)")),
              QStringList({"cut.zip " + QCryptographicHash::hash(whole.left(whole.size() - 1),
                                                                 QCryptographicHash::Sha1)
                                            .toHex()}));
}

TEST_F(ZipHostileTest, LongestNameAndExtraField)
{
    ZipArchive archive(Fixture("long-fields.zip"));
    ASSERT_EQ(archive.StartIterate(), 2);
    // 65535 is the largest length the 16-bit name-length field of a zip header can hold.
    EXPECT_EQ(archive.CurrentFileName().size(), 65535);
    EXPECT_EQ(archive.ExtractCurrentToMemory(QString()), QByteArray("long name\n"));
    // No file system takes such a path; the entry fails without a file.
    EXPECT_FALSE(archive.ExtractCurrent(mDestination, QString()));
    // The second entry has a long extra field, and it must still extract normally.
    ASSERT_TRUE(archive.Next());
    EXPECT_EQ(archive.CurrentFileName(), QString("long-extra.txt"));
    EXPECT_TRUE(archive.ExtractCurrent(mDestination, QString()));
    EXPECT_EQ(ReadFile(mDestination + "/long-extra.txt"), QByteArray("long extra\n"));
}

TEST_F(ZipHostileTest, EntryCountAboveTheLimitReadsAsDamaged)
{
    RecordingLogger log;
    ZipArchive archive(Fixture("count.zip"));
    // count.zip exceeds the default entry limit, so StartIterate returns 0 and AtEnd is true at
    // once.
    EXPECT_EQ(archive.StartIterate(), 0);
    EXPECT_TRUE(archive.AtEnd());
    EXPECT_TRUE(log.Has("Error with zipfile in unzGetGlobalInfo",
                        "Quorvel::ZipArchive::StartIterate"));
    // A lowered limit applies to ordinary archives alike.
    ZipLimits::GetInstance().SetEntryCount(7);
    ZipArchive duplicates(Fixture("duplicates.zip"));
    EXPECT_EQ(duplicates.StartIterate(), 0);
    ZipLimits::GetInstance().SetEntryCount(8);
    EXPECT_EQ(duplicates.StartIterate(), 8);
}

TEST_F(ZipHostileTest, DirectoriesThatEndEarly)
{
    RecordingLogger log;
    ZipArchive archive(Fixture("short-directory.zip"));
    // The directory states 2 entries, but only the first can be read.
    ASSERT_EQ(archive.StartIterate(), 2);
    EXPECT_EQ(archive.CurrentFileName(), QString("only.txt"));
    EXPECT_FALSE(archive.Next());
    EXPECT_TRUE(log.Has("Error with zipfile in unzGoToNextFile", "Quorvel::ZipArchive::Next"));
    // The index stays advanced; there is no current entry to read.
    EXPECT_EQ(archive.CurrentIndex(), 1);
    // AtEnd stays false on the unreadable index; only the next Next moves past the stated count.
    EXPECT_FALSE(archive.AtEnd());
    EXPECT_TRUE(archive.CurrentFileName().isNull());
    EXPECT_FALSE(archive.ExtractCurrent(mDestination, QString()));
    EXPECT_TRUE(archive.ExtractCurrentToMemory(QString()).isEmpty());
    EXPECT_FALSE(archive.Next());
    EXPECT_TRUE(archive.AtEnd());
    // FileNames keeps the stated count and gives a null string for the entry it could not read.
    EXPECT_EQ(archive.FileNames(), QStringList({"only.txt", QString()}));

    log.Clear();
    ZipArchive bad(Fixture("bad-directory.zip"));
    // The count of 1 is returned even though its first entry cannot be reached, and that entry has
    // no name.
    EXPECT_EQ(bad.StartIterate(), 1);
    EXPECT_TRUE(log.Has("Error with zipfile in unzGoToFirstFile",
                        "Quorvel::ZipArchive::StartIterate"));
    EXPECT_TRUE(bad.CurrentFileName().isNull());
    EXPECT_FALSE(bad.ExtractCurrent(mDestination, QString()));
    EXPECT_TRUE(bad.ExtractCurrentToMemory(QString()).isEmpty());
    EXPECT_TRUE(Listing(mDestination).isEmpty());
}

TEST_F(ZipHostileTest, UnsupportedMethodsReadAsDamaged)
{
    ZipArchive archive(Fixture("method.zip"));
    for (archive.StartIterate(); !archive.AtEnd(); archive.Next()) {
        const QString name = archive.CurrentFileName();
        // A password is supplied so that the failure cannot stem from a missing password; an
        // unsupported method must read as corruption.
        EXPECT_FALSE(archive.ExtractCurrent(mDestination, QString("pw")));
        EXPECT_EQ(archive.LastError(), "Can't read file " + name + " from " +
                                           Fixture("method.zip") + ". " + Fixture("method.zip") +
                                           " is probably corrupt.");
        EXPECT_TRUE(archive.ExtractCurrentToMemory(QString("pw")).isEmpty());
    }
    EXPECT_TRUE(Listing(mDestination).isEmpty());
}

TEST_F(ZipHostileTest, DuplicatesAndClashes)
{
    ZipArchive archive(Fixture("duplicates.zip"));
    QList<bool> results;
    for (archive.StartIterate(); !archive.AtEnd(); archive.Next())
        results << archive.ExtractCurrent(mDestination, QString());
    // dup.txt twice, clash then clash/, dir/ then dir, plain then plain/inner.txt.
    EXPECT_EQ(results, QList<bool>({true, true, true, false, true, false, true, false}));
    // The later of the two dup.txt entries wins.
    EXPECT_EQ(ReadFile(mDestination + "/dup.txt"), QByteArray("second\n"));
    EXPECT_EQ(ReadFile(mDestination + "/clash"), QByteArray("a file first\n"));
    EXPECT_TRUE(QFileInfo(mDestination + "/dir").isDir());
    EXPECT_EQ(ReadFile(mDestination + "/plain"), QByteArray("a plain file\n"));
    QStringList names = Listing(mDestination);
    // File lines in the listing are "name hash"; only the names are kept here.
    for (QString& line : names)
        line = line.section(' ', 0, 0);
    // Neither plain/inner.txt nor a clash folder exists, so each failed clash left nothing.
    EXPECT_EQ(names, QStringList({"clash", "dir/", "dup.txt", "plain"}));
}

TEST_F(ZipHostileTest, LinkEntriesBecomePlainFiles)
{
    ZipArchive archive(Fixture("symlink.zip"));
    ASSERT_EQ(archive.StartIterate(), 1);
    EXPECT_TRUE(archive.ExtractCurrent(mDestination, QString()));
    const QFileInfo made(mDestination + "/lnk");
    EXPECT_FALSE(made.isSymLink());
    EXPECT_TRUE(made.isFile());
    // The link entry's target text becomes the file's content, so the made file leads nowhere.
    EXPECT_EQ(ReadFile(made.filePath()), QByteArray("../../outside/target"));
}

}  // namespace
