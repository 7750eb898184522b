// The job-options text of the host stand-in's PDF export.
#include <gtest/gtest.h>

#include "JobOptions.h"

using HostSdk::JobOptions;

// The text mixes CRLF and LF line ends, a whole-line '#' comment, a blank line and a comment after
// a value. It also has a quoted name with backslash-escaped quotes and raw UTF-8 bytes. Each key
// still lands in its field.
TEST(JobOptionsTest, EveryKeyIsRead)
{
    const std::string text =
        "HostSdk job options 1\r\n"
        "# a preset for the press\n"
        "name \"Press \\\"A\\\" \xC3\xA9\"\r\n"
        "bleedTop 9\n"
        "bleedBottom 8.5\n"
        "bleedInside 3\n"
        "bleedOutside 0\n"
        "useDocumentBleed true\n"
        "includeSlug true\n"
        "spreads true\n"
        "cropMarks true\n"
        "bleedMarks false\n"
        "registrationMarks true\n"
        "colorBars false\n"
        "pageInformation true\n"
        "\n"
        "markOffset 6.25   # points\n"
        "markWeight 0.5\n";
    JobOptions options;
    std::string error;
    ASSERT_TRUE(JobOptions::Parse(text, options, error)) << error;
    // The escapes are removed and the UTF-8 bytes in the name are kept as they are.
    EXPECT_EQ(options.name, "Press \"A\" \xC3\xA9");
    EXPECT_EQ(options.bleedTop, 9);
    EXPECT_EQ(options.bleedBottom, 8.5);
    EXPECT_EQ(options.bleedInside, 3);
    EXPECT_EQ(options.bleedOutside, 0);
    EXPECT_TRUE(options.useDocumentBleed);
    EXPECT_TRUE(options.includeSlug);
    EXPECT_TRUE(options.spreads);
    EXPECT_TRUE(options.cropMarks);
    EXPECT_FALSE(options.bleedMarks);
    EXPECT_TRUE(options.registrationMarks);
    EXPECT_FALSE(options.colorBars);
    EXPECT_TRUE(options.pageInformation);
    // The spaces and the '#' comment after 6.25 are dropped, leaving the number.
    EXPECT_EQ(options.markOffset, 6.25);
    EXPECT_EQ(options.markWeight, 0.5);
}

TEST(JobOptionsTest, ANameAloneTakesTheDefaultsAndTheFormReadsBack)
{
    JobOptions options;
    std::string error;
    // An unquoted single-word name is accepted, and every key not given keeps its default.
    ASSERT_TRUE(JobOptions::Parse("HostSdk job options 1\nname Plain\n", options, error)) << error;
    EXPECT_EQ(options.name, "Plain");
    EXPECT_EQ(options.bleedTop + options.bleedBottom + options.bleedInside + options.bleedOutside,
              0);
    EXPECT_FALSE(options.AnyMark());
    EXPECT_EQ(options.markOffset, 0);
    // The defaults are all bleeds 0, no marks and markOffset 0, but markWeight 0.25.
    EXPECT_EQ(options.markWeight, 0.25);

    // A backslash in the name and a third of a point test Format. It must escape the name and
    // write enough digits for bleedInside to compare equal after parsing back.
    options.name = "Round \\ trip";
    options.bleedInside = 1.0 / 3;
    options.colorBars = true;
    options.markWeight = 0.125;
    JobOptions again;
    // Parsing Format's output into a fresh object shows the written text is itself a valid
    // job-options text.
    ASSERT_TRUE(JobOptions::Parse(options.Format(), again, error)) << error;
    EXPECT_EQ(again.name, options.name);
    EXPECT_EQ(again.bleedInside, options.bleedInside);
    EXPECT_TRUE(again.colorBars);
    EXPECT_EQ(again.markWeight, 0.125);
}

TEST(JobOptionsTest, TextsOutsideTheFormOrItsLimitsAreRefusedWithTheirLine)
{
    const std::string first = "HostSdk job options 1\n";
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "line 1: not \"HostSdk job options 1\""},
        {"HostSdk job options 2\nname A\n", "line 1: not \"HostSdk job options 1\""},
        {"name A\n", "line 1: not \"HostSdk job options 1\""},
        {first, "no name"},
        {first + "bleedTop 3\n", "no name"},
        {first + "name \"\"\n", "line 2: name: one text in UTF-8"},
        {first + "name \"open\n", "line 2: unclosed quote or bad escape"},
        {first + "name \"bad \xC3\"\n", "line 2: name: one text in UTF-8"},
        {first + "name A\nname B\n", "line 3: \"name\" given twice"},
        {first + "name A\nbleed 1 2 3 4\n", "line 3: unknown key \"bleed\""},
        {first + "name A\nbleedTop -1\n", "line 3: bleedTop: a length from 0 to 15552"},
        {first + "name A\nbleedTop 15553\n", "line 3: bleedTop: a length from 0 to 15552"},
        {first + "name A\nbleedTop nan\n", "line 3: bleedTop: a length from 0 to 15552"},
        {first + "name A\nbleedTop 1,5\n", "line 3: bleedTop: a length from 0 to 15552"},
        {first + "name A\nmarkOffset\n", "line 3: markOffset: a length from 0 to 15552"},
        {first + "name A\nspreads yes\n", "line 3: spreads: true or false"},
        {first + "name A\ncropMarks TRUE\n", "line 3: cropMarks: true or false"},
        {first + "name A\nmarkWeight 0\n", "line 3: markWeight: a weight above 0, at most 100"},
        {first + "name A\nmarkWeight 101\n", "line 3: markWeight: a weight above 0, at most 100"},
        {first + "name A\nspreads true\nspreads true\n", "line 4: \"spreads\" given twice"},
    };
    for (const auto& c : cases) {
        JobOptions options;
        options.name = "kept";
        std::string error;
        EXPECT_FALSE(JobOptions::Parse(c.text, options, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // The name stays "kept", so a failing Parse leaves the target object as it was.
        EXPECT_EQ(options.name, "kept");
    }
}

TEST(JobOptionsTest, AFileOverOneMebibyteIsRefused)
{
    // Worked size: head plus '#' plus (kMaxFileBytes - head.size() - 2) x's plus '\n'. That comes
    // to exactly kMaxFileBytes, and the 2 covers the '#' and the '\n'.
    const std::string head = "HostSdk job options 1\nname A\n";
    // One comment line fills the file to exactly 1 MiB.
    std::string text = head + "#" + std::string(JobOptions::kMaxFileBytes - head.size() - 2, 'x') + "\n";
    ASSERT_EQ(text.size(), JobOptions::kMaxFileBytes);
    JobOptions options;
    std::string error;
    // A text of exactly kMaxFileBytes is accepted, so the limit is inclusive. One more byte is
    // refused before any line is read, with no line number in the error.
    EXPECT_TRUE(JobOptions::Parse(text, options, error)) << error;
    text += "\n";
    EXPECT_FALSE(JobOptions::Parse(text, options, error));
    EXPECT_EQ(error, "more than 1 MiB");
}
