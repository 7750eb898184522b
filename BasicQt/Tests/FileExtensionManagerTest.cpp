// File-name and file-type tests over Mac types: the companion as the source
// of type and creator (the stand-in has no alternate data streams), the
// stream reader on a file laid out as the stream, and the log lines.
#include <gtest/gtest.h>

#include <windows.h>

#include "FileExtensionManager.h"
#include "GBQCNativePath.h"
#include "MacTypeTestSupport.h"
#include "Sources/AfpInfoStream.h"

using Quorvel::FileExtensionManager;
using Quorvel::PcExchange;
using namespace MacTypeTests;
using FileHandlerTests::kAssert;
using FileHandlerTests::kDebug;
using FileHandlerTests::Work;
using FileHandlerTests::WriteFile;

namespace {

const QString kExtensionLocation = "Quorvel::FileExtensionManager::getExtension";

class FileExtensionManagerTest : public MacTypeTest {
protected:
    void SetUp() override { PcExchange::createPcExchange(WriteTable("t.xml", kExampleTable)); }
};

TEST_F(FileExtensionManagerTest, FileInfoFromTheCompanion)
{
    QString type = "x", creator = "y";
    EXPECT_TRUE(FileExtensionManager::getFileInfo(MacFile(Work("a"), "pdf-caro"), type, creator));
    EXPECT_EQ(type, "PDF ");
    EXPECT_EQ(creator, "CARO");

    EXPECT_TRUE(FileExtensionManager::getFileInfo(MacFile(Work("n"), "no-finder"), type, creator));
    EXPECT_TRUE(type.isEmpty());
    EXPECT_TRUE(creator.isEmpty());

    EXPECT_FALSE(FileExtensionManager::getFileInfo(MacFile(Work("plain"), ""), type, creator));
    journal.lines.clear();
    EXPECT_FALSE(FileExtensionManager::getFileInfo(MacFile(Work("v"), "version-1"), type, creator));
    EXPECT_EQ(journal.lines, std::vector<LogLine>({{kAssert, "Invalid version of appledouble file",
                                                    "Quorvel::AppleDouble::getMacFileType"}}));

    journal.lines.clear();
    EXPECT_FALSE(FileExtensionManager::getFileInfo("", type, creator));
    EXPECT_EQ(journal.lines,
              std::vector<LogLine>({{kDebug, "Cannot get file info for the empty file path",
                                     "Quorvel::FileExtensionManager::getFileInfo"}}));
}

TEST_F(FileExtensionManagerTest, TheStreamIsNotThereHere)
{
    const QString path = MacFile(Work("a"), "pdf-caro");
    const QString stream = AfpInfoStream::StreamName(path);
    EXPECT_TRUE(stream.endsWith(":AFP_AfpInfo"));
    EXPECT_EQ(stream.left(stream.size() - 12), GBQCNativePath::toWin32(path));
    QString type, creator;
    EXPECT_FALSE(AfpInfoStream::Read(stream, type, creator));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
}

TEST_F(FileExtensionManagerTest, StreamLayoutKeepsZeroBytes)
{
    struct Case {
        QByteArray bytes;
        bool read;
        QString type;
        QString creator;
    };
    const QByteArray head(16, 'h');
    const Case cases[] = {
        {head + "PDF CARO" + QByteArray(40, '\0'), true, "PDF ", "CARO"},
        {head + QByteArray("TXT\0ttxt", 8), true, QString::fromLatin1("TXT\0", 4), "ttxt"},
        {head + "PDF CAR", false, "", ""},
        {QByteArray("short"), false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const QString path = Work("stream-layout");
        WriteFile(path, c.bytes);
        QString type, creator;
        EXPECT_EQ(AfpInfoStream::Read(GBQCNativePath::toWin32(path), type, creator), c.read);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(creator, c.creator);
    }
}

TEST_F(FileExtensionManagerTest, ExtensionFromTheTable)
{
    struct Case {
        const char* fixture;
        bool found;
        const char* extension;
    };
    const Case cases[] = {
        {"pdf-caro", true, ".pdf"},
        {"three-letter", true, ".TXT"},
        {"text-ttxt", true, ".txt"},
        {"finder-first", false, ""},
        {"no-finder", false, ""},
        {"version-1", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        QString extension;
        EXPECT_EQ(FileExtensionManager::getExtension(MacFile(Work(c.fixture), c.fixture), extension),
                  c.found);
        if (c.found) {
            EXPECT_EQ(extension, c.extension);
        }
    }
}

TEST_F(FileExtensionManagerTest, ExtensionLogLines)
{
    const QString found = MacFile(Work("100% a"), "pdf-caro");
    const QString unknown = MacFile(Work("b"), "finder-first");
    QString extension;
    FileExtensionManager::getExtension(found, extension);
    FileExtensionManager::getExtension(unknown, extension);
    EXPECT_EQ(journal.lines,
              std::vector<LogLine>(
                  {{kDebug, "Found extension '.pdf' for Mac type 'PDF ' and creator 'CARO' of the file '" + found + "'", kExtensionLocation},
                   {kDebug, "Cannot find extension for Mac type '8BPS' and creator '8BIM' of the file '" + unknown + "'", kExtensionLocation}}));

    journal.lines.clear();
    PcExchange::release();
    EXPECT_FALSE(FileExtensionManager::getExtension(found, extension));
    EXPECT_EQ(journal.lines,
              std::vector<LogLine>({{kAssert, "Mac file type correspondence table in not initialized; cannot find extension for the file: " + found, kExtensionLocation}}));
}

TEST_F(FileExtensionManagerTest, AdjustNameWithExtension)
{
    // A table that gives the upper-case extension: it is appended lower.
    PcExchange::createPcExchange(
        WriteTable("upper.xml", R"(<t><Record PCExtension=".PDF" Type="PDF " Creator="CARO"/></t>)"));
    EXPECT_EQ(FileExtensionManager::adjustNameWithExtension(MacFile(Work("report"), "pdf-caro"), "report"),
              "report.pdf");
    EXPECT_EQ(FileExtensionManager::adjustNameWithExtension(MacFile(Work("report.pdf"), "pdf-caro"),
                                                            "report.pdf"),
              "report.pdf");
    EXPECT_EQ(FileExtensionManager::adjustNameWithExtension(MacFile(Work("report.PDF"), "pdf-caro"),
                                                            "shown name"),
              "shown name");
    EXPECT_EQ(FileExtensionManager::adjustNameWithExtension(MacFile(Work("r.txt"), "pdf-caro"), "r.txt"),
              "r.txt.pdf");
    EXPECT_EQ(FileExtensionManager::adjustNameWithExtension(MacFile(Work("plain"), ""), "plain"), "plain");
    EXPECT_EQ(FileExtensionManager::adjustNameWithExtension(Work("missing"), "missing"), "missing");
}

TEST_F(FileExtensionManagerTest, IsType)
{
    WriteFile(Work("folder/a.txt"), "a");
    EXPECT_TRUE(FileExtensionManager::isType(Work("folder"), ".TXT"));
    EXPECT_TRUE(FileExtensionManager::isType(Work("folder"), "txt"));
    EXPECT_TRUE(FileExtensionManager::isType(Work("folder/a.txt"), ".Txt"));
    EXPECT_FALSE(FileExtensionManager::isType(Work("folder"), ".pdf"));
    EXPECT_FALSE(FileExtensionManager::isType(Work("folder"), "..txt"));

    // By Mac type when the suffix says nothing.
    const QString typed = MacFile(Work("typed/scan"), "pdf-caro");
    EXPECT_TRUE(FileExtensionManager::isType(typed, "pdf"));
    EXPECT_TRUE(FileExtensionManager::isType(Work("typed"), ".PDF"));
    EXPECT_FALSE(FileExtensionManager::isType(typed, ".txt"));

    EXPECT_FALSE(FileExtensionManager::isType(Work("nowhere"), ".txt"));
    journal.lines.clear();
    EXPECT_FALSE(FileExtensionManager::isType("", ".txt"));
    EXPECT_EQ(journal.lines,
              std::vector<LogLine>({{kDebug, "Cannot check file type for the empty file path",
                                     "Quorvel::FileExtensionManager::isType"}}));
}

}  // namespace
