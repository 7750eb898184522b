// The Mac type/creator to extension table: reading the XML file, the
// wildcard rules of the look-up, and the instance's life.
#include <gtest/gtest.h>

#include "MacTypeTestSupport.h"
#include "PcExchange.h"

using Quorvel::PcExchange;
using namespace MacTypeTests;

namespace {

const QString kReadFailure = "Can't read mac file types / extension correspondance table";
const QString kReadLocation = "Quorvel::PcExchange::PcExchange";

using PcExchangeTest = MacTypeTest;

TEST_F(PcExchangeTest, ExampleTableLookups)
{
    const PcExchange* table = PcExchange::createPcExchange(WriteTable("t.xml", kExampleTable));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(PcExchange::instance(), table);
    EXPECT_TRUE(journal.lines.empty());

    struct Case {
        const char* type;
        const char* creator;
        bool found;
        const char* extension;
    };
    const Case cases[] = {
        {"TEXT", "ttxt", true, ".txt"},
        {"PDF ", "CARO", true, ".pdf"},
        {"PDF ", "XXXX", false, ""},
        {"PDF", "CARO", false, ""},   // no trimming
        {"pdf ", "CARO", false, ""},  // case counts
        {"TEXT", "????", true, ".txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.creator);
        QString extension = "untouched";
        EXPECT_EQ(table->findExtension(c.type, c.creator, extension), c.found);
        if (c.found) {
            EXPECT_EQ(extension, c.extension);
        }
    }
}

TEST_F(PcExchangeTest, LaterWildcardLosesToAnExactRowAnywhere)
{
    const char* tables[] = {
        R"(<t><Record PCExtension=".w1" Type="T" Creator="????"/>
              <Record PCExtension=".w2" Type="T" Creator="????"/>
              <Record PCExtension=".ex" Type="T" Creator="EXAC"/></t>)",
        R"(<t><Record PCExtension=".ex" Type="T" Creator="EXAC"/>
              <Record PCExtension=".w1" Type="T" Creator="????"/>
              <Record PCExtension=".w2" Type="T" Creator="????"/></t>)",
        R"(<t><Record PCExtension=".w1" Type="T" Creator="????"/>
              <Record PCExtension=".ex" Type="T" Creator="EXAC"/>
              <Record PCExtension=".w2" Type="T" Creator="????"/></t>)",
    };
    for (const char* xml : tables) {
        SCOPED_TRACE(xml);
        const PcExchange* table = PcExchange::createPcExchange(WriteTable("t.xml", xml));
        QString extension;
        EXPECT_TRUE(table->findExtension("T", "ANY!", extension));
        EXPECT_EQ(extension, ".w2");
        EXPECT_TRUE(table->findExtension("T", "EXAC", extension));
        EXPECT_EQ(extension, ".ex");
        EXPECT_FALSE(table->findExtension("U", "EXAC", extension));
    }
}

TEST_F(PcExchangeTest, TypeAndCreatorOfAnExtensionIgnoreCase)
{
    const PcExchange* table = PcExchange::createPcExchange(WriteTable("t.xml", kExampleTable));
    QString type, creator;
    EXPECT_TRUE(table->findFileTypeAndCreator(".PDF", type, creator));
    EXPECT_EQ(type, "PDF ");
    EXPECT_EQ(creator, "CARO");
    // The first of two rows that differ only in case.
    EXPECT_TRUE(table->findFileTypeAndCreator(".Txt", type, creator));
    EXPECT_EQ(type, "TEXT");
    EXPECT_FALSE(table->findFileTypeAndCreator("pdf", type, creator));
}

TEST_F(PcExchangeTest, ProgramsAndOtherElements)
{
    const PcExchange* table = PcExchange::createPcExchange(WriteTable("t.xml", R"(
        <AnyRoot>
          <Record PCExtension=".a" Type="A" Program="Same"/>
          <Other PCExtension=".x" Type="X" Program="Ignored"/>
          <Record PCExtension=".b" Type="B"/>
          <Group><Record PCExtension=".deep" Program="Deep"/></Group>
          <Record PCExtension=".c" Program="Same"/>
          <Record PCExtension=" .d" Program=" Spaced "/>
        </AnyRoot>)"));
    EXPECT_EQ(table->getAllEntries(), QStringList({"Same", "", "Same", " Spaced "}));
    QString extension;
    EXPECT_TRUE(table->findExtension("Same", extension));
    EXPECT_EQ(extension, ".a");
    EXPECT_TRUE(table->findExtension(" Spaced ", extension));
    EXPECT_EQ(extension, " .d");
    EXPECT_FALSE(table->findExtension("Spaced", extension));
    EXPECT_FALSE(table->findExtension("Deep", extension));
    EXPECT_FALSE(table->findExtension("Ignored", extension));
    // A row without Creator has an empty one.
    EXPECT_TRUE(table->findExtension("B", "", extension));
    EXPECT_EQ(extension, ".b");
}

TEST_F(PcExchangeTest, UnreadableTablesAreEmptyButInstalled)
{
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"missing file", FileHandlerTests::Work("absent.xml")},
        {"not XML", WriteTable("bad.xml", "<t><Record PCExtension='.a'></t>")},
        {"no Record", WriteTable("none.xml", "<t><Row PCExtension='.a'/></t>")},
        {"Record only deeper", WriteTable("deep.xml", "<t><g><Record PCExtension='.a'/></g></t>")},
        {"empty file", WriteTable("empty.xml", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        const PcExchange* table = PcExchange::createPcExchange(c.path);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(PcExchange::instance(), table);
        EXPECT_TRUE(table->getAllEntries().isEmpty());
        EXPECT_EQ(journal.lines,
                  std::vector<LogLine>({{FileHandlerTests::kAssert, kReadFailure, kReadLocation}}));
    }
}

TEST_F(PcExchangeTest, ReleaseAndReplace)
{
    const QString path = WriteTable("t.xml", kExampleTable);
    PcExchange::createPcExchange(path);
    const PcExchange* second =
        PcExchange::createPcExchange(WriteTable("u.xml", "<t><Record Program='Only'/></t>"));
    EXPECT_EQ(PcExchange::instance(), second);
    EXPECT_EQ(second->getAllEntries(), QStringList({"Only"}));
    PcExchange::release();
    EXPECT_EQ(PcExchange::instance(), nullptr);
    PcExchange::release();
    EXPECT_EQ(PcExchange::instance(), nullptr);
}

TEST_F(PcExchangeTest, CopiesShareTheRows)
{
    const PcExchange copy(*PcExchange::createPcExchange(WriteTable("t.xml", kExampleTable)));
    PcExchange::release();
    QString extension;
    EXPECT_TRUE(copy.findExtension("Acrobat", extension));
    EXPECT_EQ(extension, ".pdf");
}

}  // namespace
