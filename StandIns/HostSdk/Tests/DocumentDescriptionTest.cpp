// The document file of the host stand-in: every key, and texts it refuses.
#include <gtest/gtest.h>

#include "DocumentDescription.h"

using HostSdk::DocumentDescription;

TEST(DocumentDescriptionTest, EveryKeyIsRead)
{
    // Besides every key, this text mixes in a comment line, escaped quotes in a name, a CRLF line
    // end, a trailing comment after values, extra spaces and a blank line.
    const std::string text =
        "# a brochure\n"
        "name \"Brochure \\\"final\\\".indd\"\n"
        "pages 4\r\n"
        "size 595.276 841.89   # A4\n"
        "\n"
        "bleed 8.5 9 0 3\n"
        "slug 0 18 0 0\n"
        "font \"Minion Pro\" present\n"
        "font \"\xE6\x98\x8E\xE6\x9C\x9D\" missing\n"
        "unit 4613\n";
    DocumentDescription document;
    std::string error;
    ASSERT_TRUE(DocumentDescription::Parse(text, document, error)) << error;
    // Inside quotes, \" is taken as a literal quote character.
    EXPECT_EQ(document.name, "Brochure \"final\".indd");
    EXPECT_EQ(document.pageCount, 4);
    EXPECT_DOUBLE_EQ(document.pageWidth, 595.276);
    EXPECT_DOUBLE_EQ(document.pageHeight, 841.89);
    const double bleed[4] = {8.5, 9, 0, 3};
    const double slug[4] = {0, 18, 0, 0};
    // Bleed and slug are each read as four numbers, kept in the order they were written.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(document.bleed[k], bleed[k]);
        EXPECT_EQ(document.slug[k], slug[k]);
    }
    ASSERT_EQ(document.fonts.size(), 2u);
    EXPECT_EQ(document.fonts[0].name, "Minion Pro");
    EXPECT_FALSE(document.fonts[0].missing);
    EXPECT_EQ(document.fonts[1].name, "\xE6\x98\x8E\xE6\x9C\x9D");
    EXPECT_TRUE(document.fonts[1].missing);
    EXPECT_EQ(document.unit, 4613u);
}

TEST(DocumentDescriptionTest, ANameAloneTakesTheDefaults)
{
    DocumentDescription document;
    std::string error;
    // An unquoted name is accepted when it is one word.
    ASSERT_TRUE(DocumentDescription::Parse("name plain.indd\n", document, error)) << error;
    EXPECT_EQ(document.name, "plain.indd");
    // Keys that are left out take their defaults: one page, unit 4609 and no fonts.
    EXPECT_EQ(document.pageCount, 1);
    EXPECT_EQ(document.unit, 4609u);
    EXPECT_TRUE(document.fonts.empty());
}

// Every message except "no name" names the line it came from. The missing-name check can only fail
// once the whole text has been read.
TEST(DocumentDescriptionTest, TextsOutsideTheFormOrItsLimitsAreRefusedWithTheirLine)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"pages 2\n", "no name"},
        {"name \"open\n", "line 1: unclosed quote or bad escape"},
        {"name \"bad \\n escape\"\n", "line 1: unclosed quote or bad escape"},
        {"name a\ncolour red\n", "line 2: unknown key \"colour\""},
        {"name a\npages 0\n", "line 2: pages: a count from 1 to 9999"},
        {"name a\npages 10000\n", "line 2: pages: a count from 1 to 9999"},
        {"name a\npages 2.5\n", "line 2: pages: a count from 1 to 9999"},
        {"name a\nsize 0 10\n", "line 2: size: width and height in points, above 0"},
        {"name a\nsize 10 1e9\n", "line 2: size: width and height in points, above 0"},
        {"name a\nsize 10 nan\n", "line 2: size: width and height in points, above 0"},
        {"name a\nbleed 1 2 3\n", "line 2: bleed: four lengths in points, top, bottom, inside, outside"},
        {"name a\nslug 1 2 3 -4\n", "line 2: slug: four lengths in points, top, bottom, inside, outside"},
        {"name a\nfont \"F\" lost\n", "line 2: font: a name, then present or missing"},
        {"name a\nunit -1\n", "line 2: unit: a unit code"},
        {"name \"\"\n", "line 1: name: one text in UTF-8"},
        {"name \"\xC3\x28\"\n", "line 1: name: one text in UTF-8"},
        {"name a b\n", "line 1: name: one text in UTF-8"},
    };
    // Name is set first so the test can check that a refused parse leaves the document as it was.
    for (const auto& entry : cases) {
        DocumentDescription document;
        document.name = "untouched";
        std::string error;
        EXPECT_FALSE(DocumentDescription::Parse(entry.text, document, error)) << entry.text;
        EXPECT_EQ(error, entry.error) << entry.text;
        EXPECT_EQ(document.name, "untouched");
    }
}

TEST(DocumentDescriptionTest, FontsBeyondTheLimitAreRefused)
{
    std::string text = "name many\n";
    for (size_t i = 0; i <= DocumentDescription::kMaxFonts; ++i)
        text += "font \"F" + std::to_string(i) + "\" present\n";
    DocumentDescription document;
    std::string error;
    EXPECT_FALSE(DocumentDescription::Parse(text, document, error));
    EXPECT_EQ(error, "line 1002: font: more than 1000 fonts");
}
