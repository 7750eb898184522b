/*
 * Tests GRegExpSupport's Match and Replace on GBuffer text and patterns, and GStdSupport's
 * conversions between GBuffer and std::string. The cases expect Match to succeed only when the
 * pattern covers the whole text. They expect Replace to return the formatted matches joined with
 * nothing between them, and a malformed pattern to raise boost::regex_error. Text turns a result
 * buffer into a std::string so EXPECT_EQ can compare and print it.
 */
#include <gtest/gtest.h>

#include <string>

#include <boost/regex.hpp>

#include "GRegExpSupport.h"
#include "GStdSupport.h"

namespace {

std::string Text(const GBuffer& b)
{
    return GStdSupport::ToStdString(b);
}

TEST(RegExpSupport, MatchesTheWholeText)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"abc", "b", false},
        {"abc", "a.c", true},
        {"abc", "abc|x", true},
        {"abcd", "a.c", false},
        {"", "", true},
        {"", "a*", true},
        {"2024-06-11", "\\d{4}-\\d\\d-\\d\\d", true},
        {"file10.txt", "file[0-9]+\\.(txt|pdf)", true},
        {"ABC", "abc", false},  // no flags: case matters
        {"ABC", "(?i)abc", true},
        {"a\nb", "a.b", true},  // Perl syntax: '.' takes a line feed too
    };
    for (const Case& c : cases)
        EXPECT_EQ(GRegExpSupport::Match(GBuffer(c.text), GBuffer(c.pattern)), c.match)
            << c.text << " ~ " << c.pattern;
}

TEST(RegExpSupport, TextsEndAtTheirFirstZeroByte)
{
    // The explicit length 5 includes the zero byte; matching "ab" shows the bytes after it are
    // ignored, and the pattern below shows the same.
    const GBuffer text(reinterpret_cast<const unsigned char*>("ab\0cd"), 5);
    EXPECT_TRUE(GRegExpSupport::Match(text, GBuffer("ab")));
    const GBuffer pattern(reinterpret_cast<const unsigned char*>("a.\0zzz"), 6);
    EXPECT_TRUE(GRegExpSupport::Match(GBuffer("ab"), pattern));
}

TEST(RegExpSupport, ReplaceKeepsOnlyTheFormattedMatches)
{
    struct Case {
        const char* text;
        const char* pattern;
        const char* format;
        const char* result;
    } cases[] = {
        {"a1b22", "[0-9]+", "<$&>", "<1><22>"},
        {"key=value; k2=v2", "(\\w+)=(\\w+)", "$2:$1,", "value:key,v2:k2,"},
        {"no digits", "[0-9]+", "<$&>", ""},
        {"abc", "b", "\\n", "\n"},
        {"xyz", "(y)", "[$1$1]", "[yy]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(GRegExpSupport::Replace(GBuffer(c.text), GBuffer(c.pattern), GBuffer(c.format))), c.result)
            << c.text;
}

TEST(RegExpSupport, InvalidPatternRaisesTheRegexError)
{
    EXPECT_THROW(GRegExpSupport::Match(GBuffer("a"), GBuffer("(a")), boost::regex_error);
    EXPECT_THROW(GRegExpSupport::Replace(GBuffer("a"), GBuffer("[a"), GBuffer("x")), boost::regex_error);
}

TEST(StdSupport, BuffersAndStdStringsKeepEveryByte)
{
    // The explicit length keeps the embedded zero byte; 0xFF checks that high bytes come back as
    // 255 and survive the round trip.
    const std::string bytes("a\0b\xff", 4);
    const GBuffer buffer = GStdSupport::ToGBuffer(bytes);
    EXPECT_EQ(buffer.GetLength(), 4);
    EXPECT_EQ(buffer[3], 0xFF);
    EXPECT_EQ(GStdSupport::ToStdString(buffer), bytes);
    EXPECT_TRUE(GStdSupport::ToGBuffer(std::string()).IsEmpty());
    EXPECT_EQ(GStdSupport::ToStdString(GBuffer()), std::string());
}

}  // namespace
