// The committed known-answer archive (made by zip_fixtures.py) against the
// script's listing: names from the name record, the OEM code page and UTF-8,
// folders by name and by attribute, a Unix mode, encrypted stored and
// deflated entries, one with a data descriptor.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include "ZipArchive.h"
#include "ZipTestSupport.h"

using Quorvel::ZipArchive;
using namespace ZipTest;

namespace {

// One row of known_answer.json: data is decoded from base64, and mode holds permission bits that
// are ORed onto 0644 when checked.
struct Expected {
    QString name;
    bool folder;
    QByteArray data;
    QString password;
    int mode;
};

const QString kArchive = QString::fromUtf8(ZIP_FIXTURES_DATA) + QStringLiteral("/known_answer.zip");

// Rows keep their JSON order, which NamesMatchTheListing requires to be the archive's entry order.
std::vector<Expected> Listing()
{
    const QJsonArray entries =
        QJsonDocument::fromJson(ZipTest::ReadFile(QString::fromUtf8(ZIP_FIXTURES_DATA) + "/known_answer.json")).array();
    std::vector<Expected> listing;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        listing.push_back({entry["name"].toString(), entry["folder"].toBool(),
                           QByteArray::fromBase64(entry["data"].toString().toLatin1()),
                           entry["password"].toString(), entry["mode"].toInt()});
    }
    return listing;
}

QString Relative(const Expected& entry)
{
    // Backslashes become slashes and trailing slashes are dropped, so "a\\b/" gives "a/b".
    QString path = QString(entry.name).replace('\\', '/');
    while (path.endsWith('/'))
        path.chop(1);
    return path;
}

TEST(ZipKnownAnswer, TheScriptMakesTheCommittedArchive)
{
    // The script is rerun into a fresh folder, and its output must match the committed archive and
    // listing byte for byte.
    const QString folder = MakeFixtures("known");
    EXPECT_EQ(ReadFile(folder + "/known_answer.zip"), ReadFile(kArchive));
    EXPECT_EQ(ReadFile(folder + "/known_answer.json"),
              ReadFile(QString::fromUtf8(ZIP_FIXTURES_DATA) + "/known_answer.json"));
}

TEST(ZipKnownAnswer, NamesMatchTheListing)
{
    const std::vector<Expected> listing = Listing();
    ASSERT_EQ(listing.size(), 13u);
    QStringList expected;
    for (const Expected& entry : listing)
        expected << entry.name;
    ZipArchive archive(kArchive);
    EXPECT_EQ(archive.FileNames(), expected);
}

TEST(ZipKnownAnswer, ExtractsEveryEntryBothWays)
{
    // With umask 022 a new file gets 0644 unless the entry adds bits, which the mode check below
    // relies on.
    umask(022);
    const std::vector<Expected> listing = Listing();
    const QString destination = Folder("dest");
    ZipArchive archive(kArchive);
    ASSERT_EQ(archive.StartIterate(), int(listing.size()));
    for (const Expected& entry : listing) {
        ASSERT_FALSE(archive.AtEnd());
        SCOPED_TRACE(entry.name.toStdString());
        EXPECT_EQ(archive.CurrentFileName(), entry.name);
        EXPECT_TRUE(archive.ExtractCurrent(destination, entry.password))
            << archive.LastError().toStdString();
        const QString path = destination + "/" + Relative(entry);
        if (entry.folder) {
            EXPECT_TRUE(QFileInfo(path).isDir());
        } else {
            EXPECT_EQ(ReadFile(path), entry.data);
            EXPECT_EQ(archive.ExtractCurrentToMemory(entry.password), entry.data);
            struct stat info;
            ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
            // For example, a mode of 0100 expects 0744, while a mode of 0 expects plain 0644.
            EXPECT_EQ(info.st_mode & 0777, 0644u | entry.mode);
        }
        // Next is called last, so each listing row pairs with the archive's current entry.
        archive.Next();
    }
    EXPECT_TRUE(archive.AtEnd());
    // Nothing else was made: exactly the entries and their folders.
    QStringList made = ZipTest::Listing(destination);
    // File lines lose their trailing hash; folder lines end in "/" and are kept whole.
    for (QString& line : made)
        if (!line.endsWith('/'))
            line = line.left(line.lastIndexOf(' '));
    // Folders made for nested names and folder entries must be the only extra lines.
    QStringList expected = {"a/", "a/b/", "attribute-folder/", "nested/", "nested/deeper/",
                            "secret/", QString::fromUtf8("Ōsaka/")};
    for (const Expected& entry : listing)
        if (!entry.folder)
            expected << Relative(entry);
    expected.sort();
    EXPECT_EQ(made, expected);
}

TEST(ZipKnownAnswer, WrongOrMissingPasswordsChangeNothing)
{
    const std::vector<Expected> listing = Listing();
    const QString destination = Folder("dest");
    // A file already sits under an encrypted entry's name and must survive every failed attempt.
    ASSERT_TRUE(WriteFile(destination + "/secret/stored.txt", "kept as it was"));
    const QStringList before = ZipTest::Listing(destination);
    const QStringList parentBefore = ZipTest::Listing(SandboxPath(""));
    RecordingLogger log;
    ZipArchive archive(kArchive);
    int encrypted = 0;
    for (archive.StartIterate(); !archive.AtEnd(); archive.Next()) {
        // Archive and JSON share their order, so the current index selects the matching row.
        const Expected& entry = listing[size_t(archive.CurrentIndex())];
        if (entry.password.isEmpty())
            continue;
        ++encrypted;
        // No password, a wrong word, and the right word with its first letter in the other case.
        for (const QString& password : {QString(), QString("wrong"), QString("pa55-word")}) {
            SCOPED_TRACE((entry.name + " / " + password).toStdString());
            EXPECT_FALSE(archive.ExtractCurrent(destination, password));
            EXPECT_EQ(archive.LastError(), "Wrong or missing password for " + entry.name + ".");
            // The log is cleared between the two attempts, so Has sees the line from the memory
            // read.
            log.Clear();
            EXPECT_TRUE(archive.ExtractCurrentToMemory(password).isEmpty());
            EXPECT_TRUE(log.Has("Error with zipfile in unzOpenCurrentFilePassword",
                                "Quorvel::ZipArchive::ExtractCurrentToMemory"));
        }
        // The right one still works afterwards.
        EXPECT_EQ(archive.ExtractCurrentToMemory(entry.password), entry.data);
    }
    // Exactly three listing rows carry a password.
    EXPECT_EQ(encrypted, 3);
    EXPECT_EQ(ZipTest::Listing(destination), before);
    EXPECT_EQ(ZipTest::Listing(SandboxPath("")), parentBefore);
}

}  // namespace
