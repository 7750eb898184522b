// Every path the ZIP layer hands the system goes in its long form, so that
// archives, sources and destinations past MAX_PATH (260 units) work as short
// ones do: packing (listing, dates, attributes, the checksum pass, the
// archive's own identity), writing, reading and unpacking.
#include <gtest/gtest.h>

#include <windows.h>

#include "GBQCNativePath.h"
#include "ZipArchiver.h"
#include "ZipHelper.h"
#include "ZipNativePath.h"
#include "ZipWriterTestSupport.h"

using Quorvel::ZipArchive;
using namespace ZipTest;

namespace {

const QString kLongPathPassword = QStringLiteral("Long-Pa55");

// A folder whose Win32 path is `units` long, below the sandbox.
QString FolderOfUnits(const QString& name, int units)
{
    QString path = Folder(name) + "/" + QString(120, 'l');
    path += "/" + QString(units - GBQCNativePath::toWin32(path).size() - 1, 'm');
    QDir().mkpath(path);
    EXPECT_EQ(GBQCNativePath::toWin32(path).size(), units);
    return path;
}

bool SetAttributesLong(const QString& path, DWORD attributes)
{
    const QString win32 = "\\\\?\\" + GBQCNativePath::toWin32(path);
    return SetFileAttributesW(reinterpret_cast<LPCWSTR>(win32.utf16()), attributes) != FALSE;
}

// The entries as the independent parser reads them: name, date and
// attributes.
QStringList EntryRecords(const QString& archive)
{
    QStringList records;
    for (const QJsonValue& value : Layout(archive)) {
        const QJsonObject entry = value.toObject();
        records << QString("%1 %2 %3 %4")
                       .arg(QString::fromUtf8(
                           QByteArray::fromHex(entry["name"].toString().toLatin1())))
                       .arg(entry["date"].toInt(), 4, 16, QChar('0'))
                       .arg(entry["time"].toInt(), 4, 16, QChar('0'))
                       .arg(entry["external"].toInt());
    }
    return records;
}

class ZipLongPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mSource = FolderOfUnits("source", 280);
        ASSERT_TRUE(WriteFile(mSource + "/text.txt", QByteArray("long path text\n").repeated(99)));
        ASSERT_TRUE(WriteFile(mSource + "/Sub/hidden.txt", "hidden"));
        SetModified(mSource + "/text.txt", 1300109862);
        SetModified(mSource + "/Sub/hidden.txt", 1300109862);
        ASSERT_TRUE(SetAttributesLong(mSource + "/Sub/hidden.txt", FILE_ATTRIBUTE_HIDDEN));
        mShortSource = Folder("short-source");
        ASSERT_TRUE(WriteFile(mShortSource + "/text.txt", QByteArray("long path text\n").repeated(99)));
        ASSERT_TRUE(WriteFile(mShortSource + "/Sub/hidden.txt", "hidden"));
        SetModified(mShortSource + "/text.txt", 1300109862);
        SetModified(mShortSource + "/Sub/hidden.txt", 1300109862);
        ASSERT_TRUE(SetAttributesLong(mShortSource + "/Sub/hidden.txt", FILE_ATTRIBUTE_HIDDEN));
        mArchives = FolderOfUnits("archives", 265);
    }

    QString mSource;
    QString mShortSource;
    QString mArchives;
};

// Packed at 280 units into an archive at 265: the same entries (names,
// dates, attributes) as from a short path, which unzip opens with the
// password (the checksum pass read the source).
// Windows passes the long form on as it stands, so "." and ".." and runs of
// separators go before the prefix, network paths and minizip's Win32 paths
// included; a prefixed path is taken as it is.
TEST(ZipNativePathForms, TheLongFormIsWrittenAsWindowsCleansThePlainForm)
{
    const struct {
        QString win32;
        QString longForm;
    } cases[] = {
        {"C:\\a\\..\\b\\.\\f.zip", "\\\\?\\C:\\b\\f.zip"},
        {"C:/a//b/f.zip", "\\\\?\\C:\\a\\b\\f.zip"},
        {"\\\\srv\\sh\\a\\..\\f.zip", "\\\\?\\UNC\\srv\\sh\\f.zip"},
        {"\\\\?\\C:\\a\\..\\f.zip", "\\\\?\\C:\\a\\..\\f.zip"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Quorvel::ZipNativePath::LongForm(c.win32), c.longForm) << c.win32.toStdString();
    EXPECT_EQ(Quorvel::ZipNativePath::Long("//srv/sh/a/../f.zip"), "\\\\?\\UNC\\srv\\sh\\f.zip");
}

TEST_F(ZipLongPathTest, PackingWorksAtAnyLength)
{
    const QString archive = mArchives + "/packed.zip";
    RecordingLogger log;
    ASSERT_TRUE(ZipHelper::compressFolderContents(mSource, archive, true, kLongPathPassword, 6));
    EXPECT_TRUE(log.Lines().empty());
    const QString shortArchive = SandboxPath("short.zip");
    ASSERT_TRUE(ZipHelper::compressFolderContents(mShortSource, shortArchive, true,
                                                  kLongPathPassword, 6));
    EXPECT_EQ(EntryRecords(archive), EntryRecords(shortArchive));
    const QString out = Folder("out");
    const RunResult unzip = Unzip(archive, out, kLongPathPassword);
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.constData();
    EXPECT_EQ(ZipTest::Listing(out), ZipTest::Listing(mShortSource));

    // Added to again, from a folder that holds the archive itself: the
    // archive is still known as itself and left out.
    const QString inside = mSource + "/self.zip";
    for (int round = 0; round < 2; ++round)
        ASSERT_TRUE(ZipHelper::compressFolderContents(mSource, inside, false, QString(), 6));
    EXPECT_TRUE(log.Has("Archive not added to itself: " + inside, "ZipHelper::addFilesToZip"));
    EXPECT_FALSE(ZipArchive(inside).FileNames().contains("self.zip"));
}

TEST_F(ZipLongPathTest, TheWriterWorksAtAnyLength)
{
    const QString archive = mArchives + "/written.zip";
    const QString shortArchive = SandboxPath("short-written.zip");
    for (const auto& pair : {qMakePair(archive, mSource), qMakePair(shortArchive, mShortSource)}) {
        RecordingLogger log;
        Quorvel::ZipArchiver writer(pair.first);
        ASSERT_TRUE(writer.StartWriting(false, kLongPathPassword, 6));
        EXPECT_TRUE(writer.AddFileWithFolders(pair.second + "/Sub/hidden.txt", "Sub/hidden.txt"));
        ASSERT_TRUE(writer.FinishWriting());
        Quorvel::ZipArchiver appender(pair.first);
        ASSERT_TRUE(appender.StartWriting(true, kLongPathPassword, 6));
        EXPECT_TRUE(appender.AddFile(pair.second + "/text.txt", "text.txt"));
        ASSERT_TRUE(appender.FinishWriting());
        EXPECT_TRUE(log.Lines().empty());
    }
    // The folder entry is dated by the temporary folder; the rest match.
    QStringList records = EntryRecords(archive);
    QStringList shortRecords = EntryRecords(shortArchive);
    ASSERT_EQ(records.size(), 3);
    ASSERT_EQ(shortRecords.size(), 3);
    EXPECT_EQ(records.mid(1), shortRecords.mid(1));
    const QString out = Folder("out");
    const RunResult unzip = Unzip(archive, out, kLongPathPassword);
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.constData();
    EXPECT_EQ(ZipTest::Listing(out), ZipTest::Listing(mShortSource));
}

TEST_F(ZipLongPathTest, ReadingAndUnpackingWorkAtAnyLength)
{
    const QString archive = mArchives + "/made-by-zip.zip";
    const RunResult made = RunProgram("zip", {"-q", "-r", archive, "."}, mShortSource);
    ASSERT_EQ(made.exitCode, 0) << made.output.constData();
    RecordingLogger log;
    QStringList names = ZipArchive(archive).FileNames();
    names.sort();
    EXPECT_EQ(names, QStringList({"Sub/", "Sub/hidden.txt", "text.txt"}));
    const QString destination = FolderOfUnits("destination", 262);
    ASSERT_TRUE(ZipHelper::extractFiles(archive, destination, false, QString(), false));
    EXPECT_EQ(ZipTest::Listing(destination), ZipTest::Listing(mShortSource));
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
