// Archives made at test time by Info-ZIP's zip, read back by the reader into
// folders and into memory, and compared with the sources and with what
// Info-ZIP's unzip makes of the same archives.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRandomGenerator>

#include "ZipArchive.h"
#include "ZipTestSupport.h"

using Quorvel::ZipArchive;
using namespace ZipTest;

namespace {

const QString kPassword = QStringLiteral("Ostrane-2011");

// The source tree: text and binary files across several buffer sizes,
// nested folders, an empty file and a name beyond ASCII.
QString MakeSources()
{
    const QString source = Folder("source");
    QRandomGenerator random(20110314);
    QByteArray binary(300000, '\0');
    for (char& c : binary)
        c = char(random.bounded(256));
    QByteArray text;
    for (int i = 0; text.size() < 500000; ++i)
        text += "line " + QByteArray::number(i) + " of a text that deflates well\n";
    EXPECT_TRUE(WriteFile(source + "/binary.bin", binary));
    EXPECT_TRUE(WriteFile(source + "/text.txt", text));
    EXPECT_TRUE(WriteFile(source + "/empty.txt", QByteArray()));
    EXPECT_TRUE(WriteFile(source + "/one/two/three/deep.txt", "deep\n"));
    EXPECT_TRUE(WriteFile(source + QString::fromUtf8("/Grüße 日本.txt"), "unicode name\n"));
    Folder("source/one/empty-folder");
    return source;
}

QString Zip(const QString& name, const QStringList& options)
{
    const QString path = SandboxPath(name);
    const RunResult result =
        RunProgram("zip", QStringList{"-q", "-r"} + options + QStringList{path, "."}, Folder("source"));
    EXPECT_EQ(result.exitCode, 0) << result.output.constData();
    return path;
}

struct Flavour {
    const char* name;
    QStringList options;
    QString password;
};

class ZipInteropTest : public ::testing::TestWithParam<int> {
public:
    static Flavour Get(int index)
    {
        const Flavour flavours[] = {
            {"stored", {"-0"}, QString()},
            {"deflated", {"-9"}, QString()},
            {"encrypted-stored", {"-0", "-P", kPassword}, kPassword},
            {"encrypted-deflated", {"-P", kPassword}, kPassword},
        };
        return flavours[index];
    }
};

TEST_P(ZipInteropTest, ReadsBackByteExactBothWays)
{
    const Flavour flavour = Get(GetParam());
    const QString source = MakeSources();
    const QString path = Zip(QString(flavour.name) + ".zip", flavour.options);

    const QString ours = Folder("ours");
    ZipArchive archive(path);
    int files = 0;
    for (archive.StartIterate(); !archive.AtEnd(); archive.Next()) {
        const QString name = archive.CurrentFileName();
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(archive.ExtractCurrent(ours, flavour.password))
            << archive.LastError().toStdString();
        if (!name.endsWith('/')) {
            ++files;
            const QByteArray expected = ReadFile(source + "/" + name);
            EXPECT_EQ(archive.ExtractCurrentToMemory(flavour.password), expected);
            EXPECT_EQ(ReadFile(ours + "/" + name), expected);
        }
    }
    EXPECT_EQ(files, 5);
    EXPECT_EQ(Listing(ours), Listing(source));

    // Info-ZIP's unzip makes the same tree of the same archive.
    const QString theirs = Folder("theirs");
    QStringList arguments = {"-o", "-q"};
    if (!flavour.password.isEmpty())
        arguments << "-P" << flavour.password;
    const RunResult unzip = RunProgram("unzip", arguments + QStringList{path, "-d", theirs});
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.constData();
    EXPECT_EQ(Listing(ours), Listing(theirs));
}

INSTANTIATE_TEST_SUITE_P(Flavours, ZipInteropTest, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return QString(ZipInteropTest::Get(info.param).name)
                                 .replace('-', '_')
                                 .toStdString();
                         });

TEST(ZipInterop, WrongOrNoPasswordLeavesTheDestinationAlone)
{
    MakeSources();
    const QString destination = Folder("dest");
    ASSERT_TRUE(WriteFile(destination + "/text.txt", "an existing file"));
    const QStringList before = Listing(destination);
    for (const QStringList& options : {QStringList{"-0"}, QStringList{"-9"}}) {
        const QString path = Zip("pw.zip", options + QStringList{"-P", kPassword});
        ZipArchive archive(path);
        for (archive.StartIterate(); !archive.AtEnd(); archive.Next()) {
            if (archive.CurrentFileName().endsWith('/'))
                continue;
            SCOPED_TRACE(archive.CurrentFileName().toStdString());
            // The cipher checks a password by one byte of its random header, so
            // a wrong one passes that check 1 time in 256; only the CRC of the
            // data then tells, and an entry without data has none to tell.
            const bool hasData = archive.CurrentFileName() != "empty.txt";
            for (const QString& password : {QString(), QString("ostrane-2011"), QString("x")}) {
                if (!password.isEmpty() && !hasData)
                    continue;
                EXPECT_FALSE(archive.ExtractCurrent(destination, password));
                EXPECT_TRUE(archive.ExtractCurrentToMemory(password).isEmpty());
            }
        }
        QFile::remove(path);
    }
    EXPECT_EQ(Listing(destination), before);
}

}  // namespace
