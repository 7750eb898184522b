// AppleDouble companions: the reader against companions an independent
// script writes (whole, cut short, lying), the companion look-ups, the
// big-endian helpers, and "__MACOSX" folders on real trees.
#include <gtest/gtest.h>

#include <QBuffer>

#include "AppleDouble.h"
#include "MacTypeTestSupport.h"

namespace AD = Quorvel::AppleDouble;
using namespace MacTypeTests;
using FileHandlerTests::Exists;
using FileHandlerTests::kAssert;
using FileHandlerTests::ReadFile;
using FileHandlerTests::Work;
using FileHandlerTests::WriteFile;

namespace {

const QString kReaderLocation = "Quorvel::AppleDouble::getMacFileType";

using AppleDoubleTest = MacTypeTest;

TEST_F(AppleDoubleTest, ReadsTypeAndCreator)
{
    struct Case {
        const char* fixture;
        const char* type;
        const char* creator;
        int finderInfoSize;
    };
    const Case cases[] = {
        {"pdf-caro", "PDF ", "CARO", 32},
        {"three-letter", "TXT", "ttxt", 32},
        {"finder-first", "8BPS", "8BIM", 32},
        {"no-finder", "", "", 0},
        // The entry claims 4 GiB: what the file holds is read.
        {"lying-length", "PDF ", "CARO", 32},
        {"lying-offset", "", "", 0},
        {"short-finder", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        journal.lines.clear();
        AD::MacFileInfo info;
        info.type = "stale";
        EXPECT_TRUE(AD::getMacFileType(Fixtures() + "/" + c.fixture, &info));
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.creator, c.creator);
        EXPECT_EQ(info.finderInfo.size(), c.finderInfoSize);
        EXPECT_TRUE(journal.lines.empty());
        EXPECT_TRUE(AD::getMacFileType(Fixtures() + "/" + c.fixture, nullptr));
    }
    AD::MacFileInfo info;
    AD::getMacFileType(Fixtures() + "/pdf-caro", &info);
    EXPECT_EQ(info.finderInfo.left(10).toHex(), QByteArray("504446204341524f0100"));
}

TEST_F(AppleDoubleTest, RefusesDamagedCompanions)
{
    struct Case {
        const char* fixture;
        const char* message;
    };
    const Case cases[] = {
        {"version-1", "Invalid version of appledouble file"},
        {"bad-magic", "Can't read magic number from appledouble file"},
        {"cut-in-magic", "Can't read magic number from appledouble file"},
        {"empty", "Can't read magic number from appledouble file"},
        {"cut-in-filler", "Invalid filler in the appledouble file"},
        {"cut-in-count", "Can't read entries number in the appledouble file"},
        {"cut-in-id", "Can't read version number of the entry"},
        {"cut-in-offset", "Can't read offset of the entry"},
        {"cut-in-length", "Can't read version number of the entry"},
        {"missing", "Can't open file for reading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        journal.lines.clear();
        AD::MacFileInfo info;
        EXPECT_FALSE(AD::getMacFileType(Fixtures() + "/" + c.fixture, &info));
        EXPECT_EQ(journal.lines,
                  std::vector<LogLine>({{kAssert, c.message, kReaderLocation}}));
    }
}

TEST_F(AppleDoubleTest, CompanionLookups)
{
    const QString data = MacFile(Work("f/report.pdf"), "pdf-caro");
    const QString companion = Work("f/._report.pdf");
    MacFile(Work("f/alone.txt"), "");
    WriteFile(Work("f/._orphan"), "x");

    EXPECT_EQ(AD::getAppleDoubleFile(data), companion);
    EXPECT_EQ(AD::getAppleDoubleFile(Work("f/../f/report.pdf")), companion);
    EXPECT_TRUE(AD::getAppleDoubleFile(Work("f/alone.txt")).isNull());
    EXPECT_TRUE(AD::getAppleDoubleFile(Work("f/missing.pdf")).isNull());

    EXPECT_TRUE(AD::isAppleDoubleFile("._x"));
    EXPECT_TRUE(AD::isAppleDoubleFile("/no/such/folder/._x"));
    EXPECT_FALSE(AD::isAppleDoubleFile("/._folder/x"));
    EXPECT_FALSE(AD::isAppleDoubleFile("._x/y"));
    EXPECT_FALSE(AD::isAppleDoubleFile(".x"));

    EXPECT_EQ(AD::getCompanionFile(data), companion);
    EXPECT_EQ(AD::getCompanionFile(companion), data);
    EXPECT_TRUE(AD::getCompanionFile(Work("f/._orphan")).isNull());
    EXPECT_TRUE(AD::getCompanionFile(Work("f/alone.txt")).isNull());
    EXPECT_TRUE(AD::getCompanionFile(Work("f/._missing")).isNull());
}

TEST_F(AppleDoubleTest, BigEndianHelpers)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    EXPECT_TRUE(AD::writeUInt16(buffer, 0x0102));
    EXPECT_TRUE(AD::writeUInt32(buffer, 0x00051607));
    buffer.write("Mac\xE9");
    EXPECT_EQ(bytes.toHex(), QByteArray("010200051607") + QByteArray("Mac\xE9").toHex());

    buffer.seek(0);
    quint16 small = 0;
    quint32 large = 0;
    QString text;
    EXPECT_TRUE(AD::readUInt16(buffer, small));
    EXPECT_EQ(small, 0x0102);
    EXPECT_TRUE(AD::readUInt32(buffer, large));
    EXPECT_EQ(large, 0x00051607u);
    EXPECT_TRUE(AD::readString(buffer, 100, text));
    EXPECT_EQ(text, QString::fromUtf8("Mac\xC3\xA9"));
    EXPECT_FALSE(AD::readString(buffer, 4, text));
    EXPECT_FALSE(AD::readUInt16(buffer, small));

    // Part of a number is no number.
    QByteArray three("\x00\x05\x16", 3);
    QBuffer cut(&three);
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    EXPECT_FALSE(AD::readUInt32(cut, large));

    QBuffer closed;
    EXPECT_FALSE(AD::writeUInt32(closed, 1));
    EXPECT_FALSE(AD::writeUInt16(closed, 1));
}

TEST_F(AppleDoubleTest, CopyWithMacOSXFolder)
{
    const QString first = MacFile(Work("src/a.pdf"), "pdf-caro");
    const QString second = MacFile(Work("src/b.txt"), "text-ttxt");
    const QString target = Work("dst");
    QDir().mkpath(target);

    EXPECT_TRUE(AD::copyWithMacOSXFolder(first, target));
    // A second file goes into the "__MACOSX" folder that exists now.
    EXPECT_TRUE(AD::copyWithMacOSXFolder(second, target));

    EXPECT_EQ(ReadFile(target + "/a.pdf"), "data");
    EXPECT_EQ(ReadFile(target + "/b.txt"), "data");
    EXPECT_FALSE(Exists(target + "/._a.pdf"));
    EXPECT_FALSE(Exists(target + "/._b.txt"));
    EXPECT_EQ(ReadFile(target + "/__MACOSX/._a.pdf"), Fixture("pdf-caro"));
    EXPECT_EQ(ReadFile(target + "/__MACOSX/._b.txt"), Fixture("text-ttxt"));
    // The sources stay.
    EXPECT_TRUE(Exists(Work("src/._a.pdf")));
    EXPECT_TRUE(Exists(first));
}

TEST_F(AppleDoubleTest, CopyWithMacOSXFolderGivesUp)
{
    const QString plain = MacFile(Work("src/plain.pdf"), "");
    const QString withCompanion = MacFile(Work("src/a.pdf"), "pdf-caro");
    QDir().mkpath(Work("dst"));
    EXPECT_FALSE(AD::copyWithMacOSXFolder(plain, Work("dst")));
    EXPECT_FALSE(Exists(Work("dst/plain.pdf")));
    EXPECT_FALSE(AD::copyWithMacOSXFolder(withCompanion, Work("no/such/folder")));
    EXPECT_FALSE(Exists(Work("no")));
    // A file where the folder should be.
    WriteFile(Work("dst2/__MACOSX"), "x");
    EXPECT_FALSE(AD::copyWithMacOSXFolder(withCompanion, Work("dst2")));
    EXPECT_FALSE(Exists(Work("dst2/a.pdf")));
}

TEST_F(AppleDoubleTest, MergeMacOSXFolder)
{
    const QString root = Work("tree");
    WriteFile(root + "/top.pdf", "top");
    WriteFile(root + "/a/b", "b");
    WriteFile(root + "/a/c/d", "d");
    WriteFile(root + "/__MACOSX/._top.pdf", "companion of top");
    WriteFile(root + "/__MACOSX/a/._b", "companion of b");
    WriteFile(root + "/__MACOSX/a/c/._d", "companion of d");
    WriteFile(root + "/__MACOSX/a/._c", "companion of c");

    AD::mergeMacOSXFolder(root);

    EXPECT_FALSE(Exists(root + "/__MACOSX"));
    EXPECT_EQ(ReadFile(root + "/._top.pdf"), "companion of top");
    EXPECT_EQ(ReadFile(root + "/a/._b"), "companion of b");
    EXPECT_EQ(ReadFile(root + "/a/._c"), "companion of c");
    EXPECT_EQ(ReadFile(root + "/a/c/._d"), "companion of d");
    EXPECT_EQ(ReadFile(root + "/a/c/d"), "d");
    EXPECT_EQ(ReadFile(root + "/top.pdf"), "top");
}

// A companion whose folder is missing in the tree cannot be moved there; the
// merge goes on at once and drops it with the rest of "__MACOSX".
TEST_F(AppleDoubleTest, MergeOfACompanionWithoutItsFolderEndsAtOnce)
{
    const QString root = Work("tree");
    WriteFile(root + "/top.pdf", "top");
    WriteFile(root + "/__MACOSX/._top.pdf", "companion of top");
    WriteFile(root + "/__MACOSX/gone/._lost", "companion of a file in a missing folder");

    // At once: without a single wait of the handler's retries (counted, not
    // timed, since a loaded machine may hold the process for any time).
    FileHandlerTests::FaultyPrimitives counted;  // fails nothing
    AD::mergeMacOSXFolder(root);
    EXPECT_EQ(counted.waits, std::vector<int>());

    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                   QDir::Name),
              QStringList({"._top.pdf", "top.pdf"}));
    EXPECT_EQ(ReadFile(root + "/._top.pdf"), "companion of top");
}

TEST_F(AppleDoubleTest, MergeWithoutMacOSXFolderChangesNothing)
{
    const QString root = Work("tree");
    WriteFile(root + "/x", "x");
    AD::mergeMacOSXFolder(root);
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"x"}));
}

}  // namespace
