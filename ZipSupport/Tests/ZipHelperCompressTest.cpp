// The packing helpers: entry names and orders, the store-name rule, the
// ".zip" rule, adding to archives, failures, archives inside the packed
// folder, link cycles, and what Info-ZIP makes of the results.
#include <gtest/gtest.h>

#include <windows.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "TestChild.h"
#include "TestLimits.h"
#include "ZipHelper.h"
#include "ZipWriterTestSupport.h"

using Quorvel::ZipArchive;
using namespace ZipTest;

namespace {

// Used wherever a test asks for encryption; Unzip is given the same password to extract.
const QString kPassword = QStringLiteral("Ostrane-2011");

// Data holding a.txt and Sub/b.txt, as the helpers' examples have it.
QString MakeData()
{
    // Both files are rewritten on each call, so every test starts from the same two-file tree.
    const QString data = Folder("tree/Data");
    EXPECT_TRUE(WriteFile(data + "/a.txt", "a"));
    EXPECT_TRUE(WriteFile(data + "/Sub/b.txt", "b"));
    return data;
}

QStringList Names(const QString& archive)
{
    // These are the entry names in the order ZipArchive reports them, which the tests compare as
    // whole lists.
    return ZipArchive(archive).FileNames();
}

// The names of a folder's items in the file system's order, read with
// readdir through QDirIterator, for the expected listing orders.
QStringList DirectoryOrder(const QString& folder)
{
    QStringList names;
    // Hidden and system items are included so that this listing matches what the helpers pack.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names << it.fileName();
    }
    return names;
}

// A folder item gives its own entry first, then its top-level items in directory listing order,
// then the nested file. Folder entries end in "/", so "Sub" is written as "Sub/" here.
TEST(ZipHelperCompress, EntryOrdersOfTheForms)
{
    const QString data = MakeData();
    QStringList top;  // a.txt and Sub/ in listing order
    for (const QString& name : DirectoryOrder(data))
        top << (name == "Sub" ? name + "/" : name);
    ASSERT_EQ(top.size(), 2);

    const QString plain = SandboxPath("plain.zip");
    // The arguments after the archive are: encrypt flag, password, compression level, and store
    // name (empty keeps the item's own name).
    ASSERT_TRUE(ZipHelper::compressItem(data, plain, false, QString(), 9, QString()));
    EXPECT_EQ(Names(plain), QStringList({"Data/", "Data/" + top[0], "Data/" + top[1],
                                         "Data/Sub/b.txt"}));

    const QString stored = SandboxPath("stored.zip");
    // A store name replaces the top folder's name in every entry.
    ASSERT_TRUE(ZipHelper::compressItem(data, stored, false, QString(), 9, "Pack"));
    EXPECT_EQ(Names(stored), QStringList({"Pack/", "Pack/" + top[0], "Pack/" + top[1],
                                          "Pack/Sub/b.txt"}));

    const QString contents = SandboxPath("contents.zip");
    // The folder-contents form leaves out the folder's own entry and name prefix.
    ASSERT_TRUE(ZipHelper::compressFolderContents(data, contents, false, QString(), 9));
    EXPECT_EQ(Names(contents), QStringList({top[0], top[1], "Sub/b.txt"}));

    // Info-ZIP's unzip must extract the entries under the stored name.
    const RunResult unzip = Unzip(stored, Folder("theirs"));
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.constData();
    EXPECT_EQ(ReadFile(SandboxPath("theirs/Pack/Sub/b.txt")), QByteArray("b"));
}

TEST(ZipHelperCompress, StoreNameRule)
{
    const QString data = MakeData();
    const struct {
        QString item;
        QString storeName;
        QStringList names;
    } cases[] = {
        // A single file is stored under exactly the store name.
        {data + "/a.txt", "renamed.txt", {"renamed.txt"}},
        {data + "/a.txt", QString(), {"a.txt"}},
        // A name that already begins with the store name's text stays.
        {data + "/Sub", "Su", {"Sub/", "Sub/b.txt"}},
        {data + "/Sub", "Sub-x", {"Sub-x/", "Sub-x/b.txt"}},
    };
    // The counter gives each case its own archive, so earlier cases cannot leak entries into later
    // ones.
    int i = 0;
    for (const auto& c : cases) {
        const QString archive = SandboxPath(QString("store%1.zip").arg(i++));
        ASSERT_TRUE(ZipHelper::compressItem(c.item, archive, false, QString(), 9, c.storeName));
        EXPECT_EQ(Names(archive), c.names) << c.storeName.toStdString();
    }
    // The rule replaces the first element of every relative name given.
    const QString archive = SandboxPath("list.zip");
    // The names are relative to `data`. The first element of each is replaced: "Sub/b.txt" becomes
    // "Pack/b.txt", and "a.txt", having one element, becomes "Pack". The entries keep the order of
    // the list.
    ASSERT_TRUE(ZipHelper::addFilesToZip(
        {QFileInfo(data + "/Sub/b.txt"), QFileInfo(data + "/a.txt")}, archive, QDir(data),
        false, QString(), 9, "Pack"));
    EXPECT_EQ(Names(archive), QStringList({"Pack/b.txt", "Pack"}));
}

// ".zip" is added only when the whole path has no dot. "folder.d/archive" counts as dotted because
// of its folder, so it is left as given.
TEST(ZipHelperCompress, ZipAppendedOnlyToAPathWithoutAnyDot)
{
    const QString data = MakeData();
    const struct {
        QString given;
        QString made;
    } cases[] = {
        {SandboxPath("archive"), SandboxPath("archive.zip")},
        {SandboxPath("archive.pkg"), SandboxPath("archive.pkg")},
        {Folder("folder.d") + "/archive", Folder("folder.d") + "/archive"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ZipHelper::compressItem(data + "/a.txt", c.given, false, QString(), 9,
                                            QString()));
        EXPECT_TRUE(QFileInfo(c.made).isFile()) << c.made.toStdString();
        EXPECT_EQ(Names(c.made), QStringList({"a.txt"}));
    }
}

TEST(ZipHelperCompress, AddingToAnExistingArchive)
{
    const QString data = MakeData();
    const QString archive = SandboxPath("grow.zip");
    // All three calls target the same archive with levels 9, 0 and 1. Each adds to what is there.
    ASSERT_TRUE(ZipHelper::compressItem(data + "/a.txt", archive, true, kPassword, 9, QString()));
    ASSERT_TRUE(ZipHelper::compressItem(data + "/Sub", archive, true, kPassword, 0, QString()));
    ASSERT_TRUE(ZipHelper::compressItem(data + "/a.txt", archive, true, kPassword, 1, QString()));
    // Adding a.txt a second time appends a duplicate entry rather than replacing the first.
    EXPECT_EQ(Names(archive), QStringList({"a.txt", "Sub/", "Sub/b.txt", "a.txt"}));
    const QString out = Folder("out");
    const RunResult unzip = Unzip(archive, out, kPassword);
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.constData();
    EXPECT_EQ(ReadFile(out + "/Sub/b.txt"), QByteArray("b"));
}

TEST(ZipHelperCompress, HiddenAndSystemFilesIncluded)
{
    const QString data = Folder("hidden");
    ASSERT_TRUE(WriteFile(data + "/.dot", "dot"));
    ASSERT_TRUE(WriteFile(data + "/system.sys", "sys"));
    ASSERT_TRUE(WriteFile(data + "/hidden.txt", "hid"));
    // The separators are made native for SetFileAttributesW, which takes a Win32-style path.
    const QString system = QDir::toNativeSeparators(data + "/system.sys");
    const QString hidden = QDir::toNativeSeparators(data + "/hidden.txt");
    ASSERT_TRUE(SetFileAttributesW(reinterpret_cast<LPCWSTR>(system.utf16()),
                                   FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(SetFileAttributesW(reinterpret_cast<LPCWSTR>(hidden.utf16()),
                                   FILE_ATTRIBUTE_HIDDEN));
    const QString archive = SandboxPath("hidden.zip");
    // Hidden, system and dot files are all packed.
    ASSERT_TRUE(ZipHelper::compressFolderContents(data, archive, false, QString(), 9));
    QStringList names = Names(archive);
    names.sort();
    EXPECT_EQ(names, QStringList({".dot", "hidden.txt", "system.sys"}));
    for (const QJsonValue& entry : Layout(archive)) {
        // Layout reports names as hex, so they are decoded before comparing.
        const QByteArray name = QByteArray::fromHex(entry.toObject()["name"].toString().toLatin1());
        // Only the hidden attribute (0x02) reaches the external attributes; the system file's
        // attribute is stored as 0.
        EXPECT_EQ(entry.toObject()["external"].toInt(), name == "hidden.txt" ? 0x02 : 0x00);
    }
}

TEST(ZipHelperCompress, MissingItemOrFolderMakesNoArchive)
{
    // The logger records every line written while it exists, so the counts below cover just these
    // calls.
    RecordingLogger logger;
    const QString archive = SandboxPath("none.zip");
    const QString missing = SandboxPath("missing");
    EXPECT_FALSE(ZipHelper::compressItem(missing, archive, false, QString(), 9, QString()));
    EXPECT_TRUE(logger.Has("Item doesn't exist: " + missing, "ZipHelper::compressItem"));
    EXPECT_EQ(logger.Lines().size(), 1u);
    logger.Clear();
    EXPECT_FALSE(ZipHelper::compressFolderContents(missing, archive, true, kPassword, 9));
    EXPECT_TRUE(logger.Has("Folder doesn't exist: " + missing,
                           "ZipHelper::compressFolderContents"));
    EXPECT_EQ(logger.Lines().size(), 1u);
    // Neither failing call leaves an archive behind.
    EXPECT_FALSE(QFileInfo::exists(archive));

    // An archive that cannot be opened: one line, false.
    logger.Clear();
    const QString data = MakeData();
    // The parent folders do not exist, so opening the archive fails. The line comes from
    // addFilesToZip, which compressItem calls.
    const QString lost = SandboxPath("no/folder/x.zip");
    EXPECT_FALSE(ZipHelper::compressItem(data, lost, false, QString(), 9, QString()));
    EXPECT_TRUE(logger.Has("Error opening file: " + lost, "ZipHelper::addFilesToZip"));
    EXPECT_EQ(logger.Lines().size(), 1u);
}

TEST(ZipHelperCompress, FirstFailureEndsTheList)
{
    const QString data = MakeData();
    RecordingLogger logger;
    const QString archive = SandboxPath("partial.zip");
    // gone.txt was never created, so the second item fails to open.
    const QFileInfoList files = {QFileInfo(data + "/a.txt"), QFileInfo(data + "/gone.txt"),
                                 QFileInfo(data + "/Sub/b.txt")};
    EXPECT_FALSE(ZipHelper::addFilesToZip(files, archive, QDir(data), true, kPassword, 9,
                                          QString()));
    EXPECT_TRUE(logger.Has("Error in opening file for reading: " + data + "/gone.txt",
                           "ZipHelper::addFilesToZip"));
    // The archive is closed with what went in: the entry of the vanished
    // source stays, empty.
    EXPECT_EQ(Names(archive), QStringList({"a.txt", "gone.txt"}));
    const RunResult unzip = Unzip(archive, Folder("out"), kPassword);
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.constData();
}

// A folder without read permission (0300: it can be entered, not listed)
// fails the call as an unreadable file does, before any archive is made or
// added to.
TEST(ZipHelperCompress, AFolderThatCannotBeListedFailsTheCallAndMakesNoArchive)
{
    const QString source = Folder("src");
    ASSERT_TRUE(WriteFile(source + "/top.txt", "top"));
    ASSERT_TRUE(WriteFile(source + "/locked/inner.txt", "inner"));
    const QString out = Folder("out");
    const QString existing = out + "/existing.zip";
    // An archive made before the lock gives a reference that the third call must leave
    // byte-for-byte unchanged.
    ASSERT_TRUE(ZipHelper::compressItem(source + "/top.txt", existing, false, QString(), 6,
                                        QString()));
    const QByteArray before = ReadFile(existing);
    const QString locked = source + "/locked";
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0300), 0);
    // The work runs in a child process. Any outcome other than the expected one (including "rights
    // kept" or "listable", which mean the permission did not take effect) fails the comparison
    // below.
    const std::string outcome = RunInChild([&] {
        const WithoutPermissionOverride modesHold;
        if (!modesHold.Active())
            return std::string("rights kept");
        if (DIR* listing = opendir(QFile::encodeName(locked).constData())) {
            closedir(listing);
            return std::string("listable");
        }
        RecordingLogger logger;
        std::string text;
        // The three calls pack the locked folder in different ways: contents only, with a
        // password, and as a stored name into the existing archive.
        text += ZipHelper::compressFolderContents(source, out + "/a.zip", false, QString(), 6)
                    ? "true"
                    : "false";
        text += ZipHelper::compressItem(source, out + "/b.zip", true, kPassword, 6, QString())
                    ? " true"
                    : " false";
        text += ZipHelper::compressItem(locked, existing, false, QString(), 6, "Pack") ? " true"
                                                                                        : " false";
        for (const RecordingLogger::Line& line : logger.Lines())
            text += "\n" + std::to_string(line.severity) + " " + line.location.toStdString() +
                    " | " + line.message.toStdString();
        return text;
    });
    // The permission is restored so the folder can be cleaned up afterwards.
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0700), 0);
    // Each of the three calls logs this one line at severity -2, naming the locked folder.
    const std::string line = "\n-2 ZipHelper::addFilesToZip | Error in opening file for reading: " +
                             locked.toStdString();
    EXPECT_EQ(outcome, "false false false" + line + line + line);
    EXPECT_FALSE(QFileInfo::exists(out + "/a.zip"));
    EXPECT_FALSE(QFileInfo::exists(out + "/b.zip"));
    EXPECT_EQ(ReadFile(existing), before);
}

TEST(ZipHelperCompress, FolderPackedIntoItselfTwice)
{
    const QString data = MakeData();
    // big.bin makes copies of the archive inside itself easy to detect: each stored copy adds
    // about 300 KB.
    ASSERT_TRUE(WriteFile(data + "/big.bin", QByteArray(300000, 'x')));
    const QString archive = data + "/self.zip";
    for (int round = 0; round < 2; ++round) {
        RecordingLogger logger;
        // Level 0 stores without compression, so the size check below measures real copies.
        ASSERT_TRUE(ZipHelper::compressFolderContents(data, archive, true, kPassword, 0));
        // The second round meets the archive in the listing and leaves it out.
        EXPECT_EQ(logger.Has("Archive not added to itself: " + archive,
                             "ZipHelper::addFilesToZip"),
                  round == 1);
    }
    // Two stored copies of big.bin come to about 600000 bytes. A nested self.zip would push the
    // size well past this bound.
    EXPECT_LT(QFileInfo(archive).size(), 2 * 300000 + 10000);
    QStringList names = Names(archive);
    // Each round adds 4 entries (a.txt, big.bin, Sub/, Sub/b.txt), and adding appends, giving 8.
    EXPECT_EQ(names.size(), 8);
    EXPECT_FALSE(names.contains("self.zip"));
    const RunResult unzip = Unzip(archive, Folder("out"), kPassword);
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.constData();
}

TEST(ZipHelperCompress, LinkBackUpTheTreeIsNotEnteredAgain)
{
    const QString data = MakeData();
    // Sub/loop points back at Data, so following it would repeat the tree without end.
    ASSERT_TRUE(QFile::link(data, data + "/Sub/loop"));
    const QString archive = SandboxPath("loop.zip");
    ASSERT_TRUE(ZipHelper::compressItem(data, archive, false, QString(), 9, QString()));
    QStringList names = Names(archive);
    names.sort();
    // The link appears as the folder entry "Data/Sub/loop/", with nothing under it.
    EXPECT_EQ(names, QStringList({"Data/", "Data/Sub/", "Data/Sub/b.txt", "Data/Sub/loop/",
                                  "Data/a.txt"}));
}

TEST(ZipHelperCompress, PipesAreStoredWithoutReadingThem)
{
    const QString data = MakeData();
    // A FIFO with no writer would block any read of it.
    ASSERT_EQ(mkfifo(QFile::encodeName(data + "/pipe").constData(), 0600), 0);
    const QString archive = SandboxPath("pipe.zip");
    ASSERT_TRUE(ZipHelper::compressFolderContents(data, archive, true, kPassword, 9));
    QStringList names = Names(archive);
    names.sort();
    EXPECT_EQ(names, QStringList({"Sub/", "Sub/b.txt", "a.txt", "pipe"}));
    for (const QJsonValue& entry : Layout(archive)) {
        if (QByteArray::fromHex(entry.toObject()["name"].toString().toLatin1()) == "pipe") {
            // The pipe is stored with size 0, which shows it was never read.
            EXPECT_EQ(entry.toObject()["size"].toInt(), 0);
        }
    }
}

TEST(ZipHelperCompress, UnzipGetsBackEveryByteAtEachLevel)
{
    const QString source = Folder("source");
    MakeTree(source);
    // -1 is zlib's default level. Each level is run with and without a password.
    for (int level : {0, 1, 9, -1}) {
        for (const QString& password : {QString(), kPassword}) {
            SCOPED_TRACE(level);
            // The password length is part of the name, so each combination gets its own archive,
            // for example tree9012.zip for level 90… more precisely tree90.zip without a password
            // and tree912.zip with the 12-character one.
            const QString archive = SandboxPath(QString("tree%1%2.zip").arg(level).arg(password.size()));
            ASSERT_TRUE(ZipHelper::compressFolderContents(source, archive, !password.isEmpty(),
                                                          password, level));
            const QString out = SandboxPath("out");
            const RunResult unzip = Unzip(archive, out, password);
            EXPECT_EQ(unzip.exitCode, 0) << unzip.output.constData();
            EXPECT_EQ(Listing(out), Listing(source));
            // The output is removed so the next round's listing compares a fresh extraction.
            QDir(out).removeRecursively();
        }
    }
}

TEST(ZipHelperCompress, FileCrc)
{
    // The CRC-32 check value of the digits 1 to 9.
    const QString path = SandboxPath("digits.txt");
    ASSERT_TRUE(WriteFile(path, "123456789"));
    char buffer[4];
    // The 7 shows that the function overwrites the value rather than adding to it. The 4-byte
    // buffer makes the nine digits take three reads.
    uint32_t crc = 7;
    EXPECT_EQ(ZipHelper::getFileCrc(path, buffer, sizeof buffer, &crc), 0);
    EXPECT_EQ(crc, 0xCBF43926u);
    const QString big = SandboxPath("big.bin");
    QByteArray bytes(100000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    ASSERT_TRUE(WriteFile(big, bytes));
    char large[16384];
    // 100000 bytes through a 16384-byte buffer is six full reads plus 1696 bytes. The result must
    // equal zlib's crc32 over the whole file.
    EXPECT_EQ(ZipHelper::getFileCrc(big, large, sizeof large, &crc), 0);
    EXPECT_EQ(crc, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()),
                                  uInt(bytes.size()))));
    crc = 7;
    // A missing file returns -1 and sets the value to 0.
    EXPECT_EQ(ZipHelper::getFileCrc(SandboxPath("missing"), buffer, sizeof buffer, &crc), -1);
    EXPECT_EQ(crc, 0u);
}

}  // namespace
