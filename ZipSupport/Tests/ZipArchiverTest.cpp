// The writer: what it writes comes back whole through Info-ZIP's unzip and
// through the reader, with the records an independent parser expects.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <ctime>
#include <iterator>
#include <tuple>

#include "ZipArchiver.h"
#include "ZipWriterTestSupport.h"

using Quorvel::ZipArchive;
using Quorvel::ZipArchiver;
using namespace ZipTest;

namespace {

// Several tests share this password; the wrong one tried below differs from it only in the case of
// its first letter, so a refusal there shows that case matters.
const QString kPassword = QStringLiteral("Ostrane-2011");

// Writes the tree's items under their relative names; true when all went in.
bool WriteArchive(const QString& archive, const QString& root, const QStringList& names,
                  const QString& password, int level)
{
    ZipArchiver writer(archive);
    // Passing false makes the archive anew. If the start fails, no entry is tried and no
    // FinishWriting is called.
    if (!writer.StartWriting(false, password, level))
        return false;
    // Starts true and becomes false once any AddFile fails, so the result says whether every item
    // went in.
    bool added = true;
    for (const QString& name : names) {
        QString path = root + "/" + name;
        // A name ending in '/' is a folder entry. The path on disk loses the slash, while the
        // entry name passed to AddFile keeps it.
        if (path.endsWith('/'))
            path.chop(1);
        // AddFile comes before the &&, so it runs for every name even after an earlier failure.
        // Swapping the operands would short-circuit and skip the rest.
        added = writer.AddFile(path, name) && added;
    }
    // FinishWriting is called before added is read, so the archive is closed even when an entry
    // failed.
    return writer.FinishWriting() && added;
}

bool SetAttributes(const QString& path, DWORD attributes)
{
    // Qt paths use '/', and the conversion gives the backslashes of a native Windows path before
    // the wide-character call.
    const QString win32 = QDir::toNativeSeparators(path);
    // A nonzero BOOL from the call becomes true.
    return SetFileAttributesW(reinterpret_cast<LPCWSTR>(win32.utf16()), attributes);
}

// The parameter is a compression level and whether a password is used.
class ZipArchiverLevels : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(ZipArchiverLevels, UnzipAndTheReaderGiveBackEveryByte)
{
    const int level = std::get<0>(GetParam());
    // false gives an empty QString, which the writer and the reader take as no password.
    const QString password = std::get<1>(GetParam()) ? kPassword : QString();
    const QString source = Folder("source");
    // MakeTree's list of names is the order in which entries are written. The reader's FileNames
    // below is compared to it as it stands, so the archive must keep that order.
    const QStringList names = MakeTree(source);
    const QString archive = SandboxPath("out.zip");
    ASSERT_TRUE(WriteArchive(archive, source, names, password, level));

    const QString theirs = Folder("theirs");
    // Info-ZIP's unzip extracts the archive, and the listings must match the source tree byte for
    // byte.
    const RunResult unzip = Unzip(archive, theirs, password);
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.constData();
    EXPECT_EQ(Listing(theirs), Listing(source));

    ZipArchive reader(archive);
    EXPECT_EQ(reader.FileNames(), names);
    const QString ours = Folder("ours");
    // Each entry is extracted by the reader, and a failure prints the reader's last-error text.
    for (reader.StartIterate(); !reader.AtEnd(); reader.Next())
        EXPECT_TRUE(reader.ExtractCurrent(ours, password)) << reader.LastError().toStdString();
    EXPECT_EQ(Listing(ours), Listing(source));

    // Stored at 0, deflated otherwise; bit 0 of the flags exactly with a password.
    const QJsonArray layout = Layout(archive);
    // Layout gives one JSON object per entry, holding both its central and its local header
    // fields.
    ASSERT_EQ(layout.size(), names.size());
    for (const QJsonValue& value : layout) {
        const QJsonObject entry = value.toObject();
        // 0 is the zip method number for stored data and 8 for deflate. Every level here except 0,
        // including -1, must deflate.
        EXPECT_EQ(entry["method"].toInt(), level == 0 ? 0 : 8);
        EXPECT_EQ(entry["local_method"].toInt(), level == 0 ? 0 : 8);
        EXPECT_EQ(entry["flag"].toInt() & 1, password.isEmpty() ? 0 : 1);
        EXPECT_EQ(entry["local_flag"].toInt() & 1, password.isEmpty() ? 0 : 1);
        // CRCs are compared as long long because a 32-bit CRC can exceed int range.
        EXPECT_EQ(entry["local_crc"].toVariant().toLongLong(),
                  entry["crc"].toVariant().toLongLong());
        // The compressed size in the local header must agree with the central directory's.
        EXPECT_EQ(entry["local_compressed"].toInt(), entry["compressed"].toInt());
    }

    if (!password.isEmpty()) {
        // A wrong password is refused. The cipher checks one byte of the
        // random header, so a wrong password passes that check for one entry
        // in 256: unzip then fails on the entry's data (exit 1 or 2) instead
        // of refusing it at once (82). The right password above shows the byte.
        // Only the data's CRC tells after that, and an entry without data has
        // none to tell, so the reader is asked only of entries with data.
        const QString wrong = Folder("wrong");
        const RunResult refused =
            RunProgram("unzip", {"-o", "-P", "ostrane-2011", archive, "-d", wrong});
        // unzip must give a nonzero exit code and print its incorrect-password text.
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_TRUE(refused.output.contains("incorrect password")) << refused.output.constData();
        ZipArchive again(archive);
        for (again.StartIterate(); !again.AtEnd(); again.Next()) {
            const QString name = again.CurrentFileName();
            if (!name.endsWith('/') && QFileInfo(source + "/" + name).size() > 0) {
                SCOPED_TRACE(name.toStdString());
                // The reader must fail each entry that has data when given the wrong password,
                // whether at the check byte or later on the CRC.
                EXPECT_FALSE(again.ExtractCurrent(wrong, QStringLiteral("ostrane-2011")));
            }
        }
    }
}

// Four levels times two password choices give eight runs.
INSTANTIATE_TEST_SUITE_P(LevelsAndPasswords, ZipArchiverLevels,
                         ::testing::Combine(::testing::Values(0, 1, 9, -1), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             const int level = std::get<0>(info.param);
                             // The name is built from the parameters, for example (9, true) gives
                             // "level9_password" and (-1, false) gives "default_plain".
                             return (level < 0 ? std::string("default")
                                               : "level" + std::to_string(level)) +
                                    (std::get<1>(info.param) ? "_password" : "_plain");
                         });

TEST(ZipArchiver, NameRecordAndOemHeaderNames)
{
    const QString source = Folder("source");
    // The file name holds code-page characters and two ideographs. The expected hex shows each
    // ideograph as "_" in the header name.
    const QString fileName = QString::fromUtf8("Grüße 日本.txt");
    ASSERT_TRUE(WriteFile(source + "/" + fileName, "unicode name\n"));
    Folder(QString::fromUtf8("source/Fläche"));
    const QString archive = SandboxPath("names.zip");
    ZipArchiver writer(archive);
    ASSERT_TRUE(writer.StartWriting(false, kPassword, 9));
    const QString fileEntry = QString::fromUtf8("Fläche/Grüße 日本.txt");
    // The entry name adds a folder prefix that the source path does not have, so the stored name
    // comes from the second argument.
    ASSERT_TRUE(writer.AddFile(source + "/" + fileName, fileEntry));
    // The folder is added without a trailing slash, yet the layout and the reader show "Fläche/",
    // so a folder entry gets its slash when written.
    ASSERT_TRUE(writer.AddFile(source + QString::fromUtf8("/Fläche"), QString::fromUtf8("Fläche")));
    ASSERT_TRUE(writer.FinishWriting());

    const QJsonArray layout = Layout(archive);
    ASSERT_EQ(layout.size(), 2);
    // Code page 437: ä 84, ü 81, ß E1; the two ideographs it lacks are "_".
    const struct {
        QString name;
        const char* headerHex;
    } expected[] = {
        {fileEntry, "466c846368652f477281e165205f5f2e747874"},
        {QString::fromUtf8("Fläche/"), "466c846368652f"},
    };
    for (int i = 0; i < 2; ++i) {
        const QJsonObject entry = layout[i].toObject();
        // The central and local header names must hold the same code-page bytes.
        EXPECT_EQ(entry["name"].toString(), expected[i].headerHex);
        EXPECT_EQ(entry["local_name"].toString(), expected[i].headerHex);
        // Both extra fields must hold the record built by NameRecordHex from the full Unicode
        // name.
        EXPECT_EQ(entry["extra"].toString(), NameRecordHex(expected[i].name));
        EXPECT_EQ(entry["local_extra"].toString(), NameRecordHex(expected[i].name));
        // A made-by high byte of 0 marks the MS-DOS host, so the external attributes are read as
        // MS-DOS bits.
        EXPECT_EQ(entry["made_by"].toInt() >> 8, 0);  // MS-DOS attributes
        EXPECT_EQ(entry["internal"].toInt(), 0);
    }
    // 0x10 is the MS-DOS directory attribute.
    EXPECT_EQ(layout[1].toObject()["external"].toInt(), 0x10);
    EXPECT_EQ(layout[1].toObject()["size"].toInt(), 0);

    ZipArchive reader(archive);
    // The reader gives back the ideographs that the header replaced with "_", so its names come
    // from the Unicode record, not the header bytes.
    EXPECT_EQ(reader.FileNames(), QStringList({fileEntry, QString::fromUtf8("Fläche/")}));
    reader.StartIterate();
    // After StartIterate the current entry is the first, the file, read with the same password.
    EXPECT_EQ(reader.ExtractCurrentToMemory(kPassword), QByteArray("unicode name\n"));
}

// Info-ZIP as the oracle of the extra fields: it walks them in the standard
// layout and reports a record whose length does not fit as an error.
TEST(ZipArchiver, InfoZipReadsTheNameRecordsAsSound)
{
    const QString source = Folder("source");
    // The third name is 200 "é" plus ".txt". Its UTF-8 is 404 bytes, far longer than the others.
    const QString names[] = {QString::fromUtf8("Grüße 日本.txt"), QStringLiteral("plain.txt"),
                             QString(200, u'\u00e9') + QStringLiteral(".txt")};
    const QString archive = SandboxPath("sound.zip");
    ZipArchiver writer(archive);
    ASSERT_TRUE(writer.StartWriting(false, QString(), 6));
    for (const QString& name : names) {
        // Only the last 20 characters name the source file, which keeps the long name short on
        // disk, while the entry gets the full name. The first two names are shorter than 20, so
        // right(20) leaves them whole.
        ASSERT_TRUE(WriteFile(source + "/" + name.right(20), "sound\n"));
        ASSERT_TRUE(writer.AddFile(source + "/" + name.right(20), name));
    }
    ASSERT_TRUE(writer.FinishWriting());

    const RunResult test = RunProgram(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    // unzip -t exits 0 only when every entry tests sound. The output must not mention extra fields
    // at all.
    EXPECT_EQ(test.exitCode, 0) << test.output.constData();
    EXPECT_FALSE(test.output.contains("extra")) << test.output.constData();
    const RunResult listing =
        RunProgram(QStringLiteral("unzip"), {QStringLiteral("-Z"), QStringLiteral("-v"), archive});
    ASSERT_EQ(listing.exitCode, 0) << listing.output.constData();
    const QString text = QString::fromUtf8(listing.output);
    EXPECT_FALSE(text.contains(QStringLiteral("error"), Qt::CaseInsensitive)) << listing.output.constData();
    // Per entry, once in the central directory: the one record, its length the
    // mark and the name's UTF-8 bytes.
    for (const QString& name : names) {
        const QString subfield = QStringLiteral("A subfield with ID 0xd7d3 (unknown) and %1 data bytes")
                                     .arg(3 + name.toUtf8().size());
        EXPECT_EQ(text.count(subfield), 1) << subfield.toStdString() << "\n" << listing.output.constData();
    }
    // Three entries and three subfields in all, so no entry carries a second one.
    EXPECT_EQ(text.count(QStringLiteral("A subfield with ID")), 3) << listing.output.constData();
    // The reader must return the names whole and in the order they were added.
    EXPECT_EQ(ZipArchive(archive).FileNames(), QStringList(std::begin(names), std::end(names)));
}

TEST(ZipArchiver, AttributesFromTheSource)
{
    const QString source = Folder("source");
    const struct {
        const char* name;
        bool folder;
        // The field is only tested for nonzero before SetAttributes is called.
        DWORD attributes;  // set through the stand-in; 0 leaves them
        // These are the expected MS-DOS attribute bits: 0x01 for read-only, 0x02 for hidden and
        // 0x10 for a folder. The system case expects 0, so that bit is not carried.
        int external;
    } cases[] = {
        {"plain.txt", false, 0, 0x00},
        {"read-only.txt", false, FILE_ATTRIBUTE_READONLY, 0x01},
        {"hidden.txt", false, FILE_ATTRIBUTE_HIDDEN, 0x02},
        {"both.txt", false, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, 0x03},
        {"system.txt", false, FILE_ATTRIBUTE_SYSTEM, 0x00},
        {"folder", true, 0, 0x10},
        {"hidden-folder", true, FILE_ATTRIBUTE_HIDDEN, 0x12},
    };
    const QString archive = SandboxPath("attributes.zip");
    ZipArchiver writer(archive);
    ASSERT_TRUE(writer.StartWriting(false, QString(), 6));
    for (const auto& c : cases) {
        const QString path = source + "/" + c.name;
        if (c.folder) {
            QDir().mkpath(path);
        } else {
            ASSERT_TRUE(WriteFile(path, c.name));
        }
        if (c.attributes) {
            ASSERT_TRUE(SetAttributes(path, c.attributes));
        }
        // EXPECT rather than ASSERT, so a failed case still leaves the rest to be added and
        // checked.
        EXPECT_TRUE(writer.AddFile(path, c.name)) << c.name;
    }
    ASSERT_TRUE(writer.FinishWriting());

    const QJsonArray layout = Layout(archive);
    // The layout keeps the order of addition, so layout[i] belongs to cases[i].
    ASSERT_EQ(layout.size(), int(std::size(cases)));
    const RunResult zipinfo = RunProgram("zipinfo", {archive});
    for (int i = 0; i < layout.size(); ++i) {
        const QJsonObject entry = layout[i].toObject();
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(entry["external"].toInt(), cases[i].external);
        // zipinfo reads them as MS-DOS attributes: no w when read-only, h for hidden.
        for (const QByteArray& line : zipinfo.output.split('\n')) {
            // A line belongs to a case when it ends in a space and the name, plus '/' for a
            // folder. This keeps "hidden.txt" from also matching "hidden-folder".
            if (!line.endsWith(QByteArray(" ") + cases[i].name + (cases[i].folder ? "/" : "")))
                continue;
            // The third character is the owner-write column of zipinfo's attribute text.
            EXPECT_EQ(line[2] == '-', bool(cases[i].external & 0x01)) << line.constData();
            EXPECT_EQ(line.left(10).contains('h'), bool(cases[i].external & 0x02))
                << line.constData();
            // zipinfo shows a folder with 'd' in the first column.
            EXPECT_EQ(line[0] == 'd', cases[i].folder) << line.constData();
        }
    }
    // No Unix permission bits travel: the reader adds none to what it makes.
    const QString out = Folder("out");
    ZipArchive reader(archive);
    for (reader.StartIterate(); !reader.AtEnd(); reader.Next())
        ASSERT_TRUE(reader.ExtractCurrent(out, QString())) << reader.LastError().toStdString();
    // Extracting must not give plain.txt an owner-execute bit.
    EXPECT_FALSE(QFileInfo(out + "/plain.txt").permissions() & QFile::ExeOwner);
    // Reading the read-only and hidden source worked, as the entry holds its bytes.
    EXPECT_EQ(ReadFile(out + "/both.txt"), QByteArray("both.txt"));
}

class ZipArchiverDates : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // The parameter overrides TZ, and tzset makes localtime_r in DosStamp follow it. The
        // writer's stamps are then checked against that same zone.
        setenv("TZ", GetParam(), 1);
        tzset();
    }
};

// zipinfo -T's form of an MS-DOS date: the local time, seconds made even.
QString DosStamp(time_t seconds)
{
    struct tm local = {};
    localtime_r(&seconds, &local);
    // MS-DOS times count seconds in steps of two, so an odd second drops by one. For example, 27
    // becomes 26.
    local.tm_sec -= local.tm_sec % 2;
    char text[32];
    // The "%Y%m%d.%H%M%S" form matches the stamp zipinfo -T prints, so a plain substring test can
    // compare them.
    strftime(text, sizeof text, "%Y%m%d.%H%M%S", &local);
    return QString::fromLatin1(text);
}

TEST_P(ZipArchiverDates, LastWriteTimeInLocalTime)
{
    const QString source = Folder("source");
    ASSERT_TRUE(WriteFile(source + "/file.txt", "dated"));
    QDir().mkpath(source + "/folder");
    const time_t fileTime = 1300115367;    // 2011-03-14 15:09:27 UTC
    const time_t folderTime = 1262303999;  // 2009-12-31 23:59:59 UTC
    // The file and the folder are set to two different instants, so each entry's stamp can be told
    // apart.
    SetModified(source + "/file.txt", fileTime);
    SetModified(source + "/folder", folderTime);
    const QString archive = SandboxPath("dates.zip");
    ZipArchiver writer(archive);
    ASSERT_TRUE(writer.StartWriting(false, kPassword, 9));
    ASSERT_TRUE(writer.AddFile(source + "/file.txt", "file.txt"));
    ASSERT_TRUE(writer.AddFile(source + "/folder", "folder"));
    ASSERT_TRUE(writer.FinishWriting());

    const RunResult zipinfo = RunProgram("zipinfo", {"-T", archive});
    ASSERT_EQ(zipinfo.exitCode, 0) << zipinfo.output.constData();
    const struct {
        const char* name;
        time_t time;
    } expected[] = {{"file.txt", fileTime}, {"folder/", folderTime}};
    for (const auto& e : expected) {
        bool found = false;
        for (const QByteArray& line : zipinfo.output.split('\n'))
            if (line.endsWith(QByteArray(" ") + e.name)) {
                found = true;
                EXPECT_TRUE(line.contains(DosStamp(e.time).toLatin1()))
                    << line.constData() << " " << DosStamp(e.time).toStdString();
            }
        // found fails the test when zipinfo lists no line for the name, not only when the stamp
        // differs.
        EXPECT_TRUE(found) << e.name;
    }
}

// POSIX TZ strings: "JST-9" is nine hours ahead of UTC and "EST5" five hours behind. The same
// instants then print different local stamps. The runs are named "JST" and "EST" from the first
// three characters.
INSTANTIATE_TEST_SUITE_P(Zones, ZipArchiverDates, ::testing::Values("JST-9", "EST5"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 3);
                         });

TEST(ZipArchiver, VanishedSourceLeavesAnEmptyEntry)
{
    const QString source = Folder("source");
    ASSERT_TRUE(WriteFile(source + "/after.txt", "after"));
    // Two password choices times levels 0 and 9 give four runs over the same archive path.
    for (const QString& password : {QString(), kPassword}) {
        for (int level : {0, 9}) {
            SCOPED_TRACE(level);
            RecordingLogger logger;
            const QString archive = SandboxPath("vanished.zip");
            // StartWriting(false) below makes the archive anew, so entries from the run before do
            // not carry over.
            ZipArchiver writer(archive);
            ASSERT_TRUE(writer.StartWriting(false, password, level));
            // The missing source fails AddFile and logs one line, yet the reader lists "gone.txt",
            // so its entry is still written.
            EXPECT_FALSE(writer.AddFile(source + "/gone.txt", "gone.txt"));
            EXPECT_TRUE(logger.Has("Error in opening file for reading: " + source + "/gone.txt",
                                   "Quorvel::ZipArchiver::AddFile"));
            // A failed AddFile does not stop the writer, and the next source goes in whole.
            EXPECT_TRUE(writer.AddFile(source + "/after.txt", "after.txt"));
            ASSERT_TRUE(writer.FinishWriting());

            ZipArchive reader(archive);
            EXPECT_EQ(reader.FileNames(), QStringList({"gone.txt", "after.txt"}));
            const QString out = Folder("out");
            for (reader.StartIterate(); !reader.AtEnd(); reader.Next())
                EXPECT_TRUE(reader.ExtractCurrent(out, password))
                    << reader.LastError().toStdString();
            // The entry for the vanished source extracts as an empty file under both passwords and
            // both levels.
            EXPECT_TRUE(QFileInfo(out + "/gone.txt").isFile());
            EXPECT_EQ(QFileInfo(out + "/gone.txt").size(), 0);
            EXPECT_EQ(ReadFile(out + "/after.txt"), QByteArray("after"));
            const RunResult unzip = Unzip(archive, Folder("theirs"), password);
            EXPECT_EQ(unzip.exitCode, 0) << unzip.output.constData();
            // out is removed so that the next run's checks see only its own extraction.
            QDir(out).removeRecursively();
        }
    }
}

TEST(ZipArchiver, AddFileWithFoldersAddsEachFolderLevel)
{
    const QString source = Folder("source");
    ASSERT_TRUE(WriteFile(source + "/c.txt", "c"));
    // A temporary folder of the test's own, holding a file named as a level.
    const QString temporary = Folder("temporary");
    // QDir::tempPath follows TMPDIR here, as the next line checks, so anything the writer leaves
    // in the temporary folder would show in its listing.
    ASSERT_TRUE(qputenv("TMPDIR", QFile::encodeName(temporary)));
    ASSERT_EQ(QDir::tempPath(), temporary);
    // This plain file has the same name as the middle folder level "b".
    ASSERT_TRUE(WriteFile(temporary + "/b", "not a folder"));
    const QStringList tempBefore = Listing(temporary);
    const QString archive = SandboxPath("folders.zip");
    ZipArchiver writer(archive);
    ASSERT_TRUE(writer.StartWriting(false, QString(), 9));
    // The name mixes '\\' and '/'. The reader lists "a/", "a/b/" and "a/b/c.txt", so both
    // separators split levels.
    ASSERT_TRUE(writer.AddFileWithFolders(source + "/c.txt", "a\\b/c.txt"));
    ASSERT_TRUE(writer.FinishWriting());
    // The temporary folder is exactly as before, including the file named "b".
    EXPECT_EQ(Listing(temporary), tempBefore);

    ZipArchive reader(archive);
    EXPECT_EQ(reader.FileNames(), QStringList({"a/", "a/b/", "a/b/c.txt"}));
    const QJsonArray layout = Layout(archive);
    ASSERT_EQ(layout.size(), 3);
    // Both folder levels carry the directory bit, and the file does not.
    EXPECT_EQ(layout[0].toObject()["external"].toInt() & 0x10, 0x10);
    EXPECT_EQ(layout[1].toObject()["external"].toInt() & 0x10, 0x10);
    EXPECT_EQ(layout[1].toObject()["size"].toInt(), 0);
    EXPECT_EQ(layout[2].toObject()["external"].toInt() & 0x10, 0);
}

TEST(ZipArchiver, AppendKeepsTheOldEntriesFirst)
{
    const QString source = Folder("source");
    ASSERT_TRUE(WriteFile(source + "/x.txt", "first x"));
    ASSERT_TRUE(WriteFile(source + "/y.txt", "y"));
    const QString archive = SandboxPath("append.zip");
    {
        ZipArchiver writer(archive);
        // Appending to an archive that is not there yet succeeds and makes it.
        ASSERT_TRUE(writer.StartWriting(true, kPassword, 9));  // nothing there: created
        ASSERT_TRUE(writer.AddFile(source + "/x.txt", "x.txt"));
        ASSERT_TRUE(writer.AddFile(source + "/y.txt", "y.txt"));
        ASSERT_TRUE(writer.FinishWriting());
    }
    // x.txt gets new content, so the two entries named x.txt can be told apart.
    ASSERT_TRUE(WriteFile(source + "/x.txt", "second x"));
    {
        ZipArchiver writer(archive);
        // The second append uses level 0, a different level from the entries already there.
        ASSERT_TRUE(writer.StartWriting(true, kPassword, 0));
        ASSERT_TRUE(writer.AddFile(source + "/x.txt", "x.txt"));
        ASSERT_TRUE(writer.FinishWriting());
    }
    ZipArchive reader(archive);
    // Appending keeps the duplicate name. The old entries stay first and the new one comes last.
    EXPECT_EQ(reader.FileNames(), QStringList({"x.txt", "y.txt", "x.txt"}));
    QByteArrayList data;
    for (reader.StartIterate(); !reader.AtEnd(); reader.Next())
        data << reader.ExtractCurrentToMemory(kPassword);
    EXPECT_EQ(data, QByteArrayList({"first x", "y", "second x"}));
    // The reader is closed before Info-ZIP's unzip opens the same file.
    reader.CloseArchive();
    // "-p" writes the entry to standard output, so the captured output is the entry's bytes.
    const RunResult unzip = RunProgram("unzip", {"-P", kPassword, "-p", archive, "y.txt"});
    EXPECT_EQ(unzip.output, QByteArray("y"));

    // Without append the archive is made anew.
    ZipArchiver writer(archive);
    // The writer is a third one on the same path, started without append.
    ASSERT_TRUE(writer.StartWriting(false, QString(), 9));
    ASSERT_TRUE(writer.AddFile(source + "/y.txt", "only.txt"));
    ASSERT_TRUE(writer.FinishWriting());
    EXPECT_EQ(ZipArchive(archive).FileNames(), QStringList({"only.txt"}));
}

TEST(ZipArchiver, FailuresAreOneLogLineEach)
{
    RecordingLogger logger;
    const QString missing = SandboxPath("no/such/folder/out.zip");
    ZipArchiver lost(missing);
    // The archive's folder does not exist, so opening fails at the start.
    EXPECT_FALSE(lost.StartWriting(false, QString(), 9));
    EXPECT_TRUE(logger.Has("Error opening file: " + missing, "Quorvel::ZipArchiver::StartWriting"));
    // FinishWriting after a failed start still returns false and logs its own line.
    EXPECT_FALSE(lost.FinishWriting());
    EXPECT_TRUE(logger.Has("Error in closing file: " + missing,
                           "Quorvel::ZipArchiver::FinishWriting"));
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A level zlib does not know fails the entry, not the archive.
    const QString source = Folder("source");
    ASSERT_TRUE(WriteFile(source + "/a.txt", "a"));
    const QString archive = SandboxPath("bad-level.zip");
    ZipArchiver writer(archive);
    // StartWriting accepts a level outside zlib's range. The failure comes only when an entry is
    // opened.
    ASSERT_TRUE(writer.StartWriting(false, QString(), 12));
    // The log is cleared so that only AddFile's lines are counted below.
    logger.Clear();
    EXPECT_FALSE(writer.AddFile(source + "/a.txt", "a.txt"));
    EXPECT_TRUE(logger.Has("Error in opening file in zipfile: " + source + "/a.txt",
                           "Quorvel::ZipArchiver::AddFile"));
    EXPECT_EQ(logger.Lines().size(), 1u);
    // FinishWriting still succeeds after the refused entry.
    EXPECT_TRUE(writer.FinishWriting());
    // The finished archive lists no entries.
    EXPECT_EQ(ZipArchive(archive).FileNames(), QStringList());
}

TEST(ZipArchiver, TheArchiveIsNeverItsOwnSource)
{
    const QString folder = Folder("pack");
    ASSERT_TRUE(WriteFile(folder + "/a.txt", "a"));
    // The archive is written inside the same folder as the sources it packs.
    const QString archive = folder + "/pack.zip";
    ZipArchiver writer(archive);
    ASSERT_TRUE(writer.StartWriting(false, kPassword, 0));
    // The logger is made after the start, so it holds only what AddFile logs.
    RecordingLogger logger;
    // Naming the archive itself as a source is refused and logged, and it does not end the
    // writing.
    EXPECT_FALSE(writer.AddFile(archive, "pack.zip"));
    EXPECT_TRUE(logger.Has("Archive not added to itself: " + archive,
                           "Quorvel::ZipArchiver::AddFile"));
    EXPECT_TRUE(writer.AddFile(folder + "/a.txt", "a.txt"));
    ASSERT_TRUE(writer.FinishWriting());
    // Only a.txt is in the archive, with no entry for the archive itself.
    EXPECT_EQ(ZipArchive(archive).FileNames(), QStringList({"a.txt"}));
}

// The road of an Ostrane package: job options and project preferences,
// encrypted, read back by Info-ZIP and by the reader as the export reads them.
TEST(ZipArchiver, PasswordPackageForTheExport)
{
    const QString source = Folder("package");
    const QByteArray options = "<<\n/ColorConversionStrategy /LeaveColorUnchanged\n>>\n";
    const QByteArray prefs = "#BEGINPREFS\n[Project]\nName=Brochure\n#ENDPREFS\n";
    ASSERT_TRUE(WriteFile(source + "/High Quality.joboptions", options));
    ASSERT_TRUE(WriteFile(source + "/Project.prefs", prefs));
    const QString archive = SandboxPath("Brochure.ostrane");
    ZipArchiver writer(archive);
    ASSERT_TRUE(writer.StartWriting(false, kPassword, 9));
    // AddFileWithFolders also writes a "PrinterFiles/" folder entry ahead of the file, as the
    // reader's list shows.
    ASSERT_TRUE(writer.AddFileWithFolders(source + "/High Quality.joboptions",
                                          "PrinterFiles/High Quality.joboptions"));
    ASSERT_TRUE(writer.AddFileWithFolders(source + "/Project.prefs", "Project/Project.prefs"));
    ASSERT_TRUE(writer.FinishWriting());

    // The entry name with its space is one argument, and "-p" prints only that entry.
    const RunResult unzip = RunProgram(
        "unzip", {"-P", kPassword, "-p", archive, "PrinterFiles/High Quality.joboptions"});
    EXPECT_EQ(unzip.exitCode, 0);
    EXPECT_EQ(unzip.output, options);

    ZipArchive reader(archive);
    EXPECT_EQ(reader.FileNames(),
              QStringList({"PrinterFiles/", "PrinterFiles/High Quality.joboptions", "Project/",
                           "Project/Project.prefs"}));
    // The pattern is a regular expression, and here it finds the prefs entry by its full name.
    EXPECT_EQ(reader.ExtractFirstMatchToMemory(QRegExp("Project/Project.prefs"), kPassword),
              prefs);
    const QString out = Folder("out");
    // Only entries whose names contain "PrinterFiles/" are extracted, the folder entry included.
    for (reader.StartIterate(); !reader.AtEnd(); reader.Next()) {
        if (reader.CurrentFileName().contains("PrinterFiles/")) {
            EXPECT_TRUE(reader.ExtractCurrent(out, kPassword)) << reader.LastError().toStdString();
        }
    }
    EXPECT_EQ(ReadFile(out + "/PrinterFiles/High Quality.joboptions"), options);
}

// Password bytes are the text in the ANSI code page (1252 here), as the
// reader takes them, not the UTF-8 of the locale.
TEST(ZipArchiver, PasswordBeyondAsciiInTheAnsiCodePage)
{
    // The password holds characters beyond ASCII, one of them the euro sign.
    const QString password = QString::fromUtf8("Grüße-€");
    const QString source = Folder("source");
    ASSERT_TRUE(WriteFile(source + "/secret.txt", "secret"));
    const QString archive = SandboxPath("ansi.zip");
    ZipArchiver writer(archive);
    ASSERT_TRUE(writer.StartWriting(false, password, 9));
    ASSERT_TRUE(writer.AddFile(source + "/secret.txt", "secret.txt"));
    ASSERT_TRUE(writer.FinishWriting());

    // ".*" matches the first entry, the only one, read with the QString password.
    EXPECT_EQ(ZipArchive(archive).ExtractFirstMatchToMemory(QRegExp(".*"), password),
              QByteArray("secret"));
    // The literal is split after the hex escape because 'e' is a hex digit and would otherwise
    // join the escape.
    const std::string cp1252("Gr\xFC\xDF" "e-\x80");
    // RunBytes passes the password bytes to unzip exactly as given.
    const RunResult ansi = RunBytes({"unzip", "-P", cp1252, "-p", archive.toStdString()});
    EXPECT_EQ(ansi.output, QByteArray("secret"));
    // toStdString gives UTF-8, and with those bytes unzip must not give back the secret.
    const RunResult utf8 =
        RunBytes({"unzip", "-P", password.toStdString(), "-p", archive.toStdString()});
    EXPECT_NE(utf8.output, QByteArray("secret"));
}

}  // namespace
