/*
 * Tests the GBufferSupport helpers on byte buffers and on buffers of 16-bit units: escaping and
 * unescaping, line-end conversion, byte swapping, language-tag removal, trimming, joining and
 * splitting lists, Roman numerals, reals as text and bit-block copies. The small helpers at the
 * top move text between std::string or std::u16string and GBuffer, and read a buffer back by its
 * length. Several tests first set the process-wide line ending with SetLineEnding, because what an
 * unescaped "\n" becomes depends on it. The bit-copy tests check CopyBitBlock_LBE_LBE against
 * NaiveBitCopy, which copies one bit at a time.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "GBufferSupport.h"
#include "GEncoding.h"
#include "TestLocale.h"
#include "TestSandbox.h"

namespace {

std::string Text(const GBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.GetPtr()), size_t(b.GetLength()));
}

std::u16string Units(const GBuffer& b)
{
    // The byte length is halved, so an odd final byte is not read back as a unit.
    return std::u16string(reinterpret_cast<const char16_t*>(b.GetPtr()), size_t(b.GetLength() / 2));
}

GBuffer Bytes(const std::string& s)
{
    return GBuffer(reinterpret_cast<const unsigned char*>(s.data()), int32_t(s.size()));
}

GBuffer Utf16(const std::u16string& s)
{
    // Each unit takes two bytes in the machine's own order, so a buffer of units is twice as long
    // as the string.
    return GBuffer(reinterpret_cast<const unsigned char*>(s.data()), int32_t(2 * s.size()));
}

GTable<GBuffer> Items(const std::vector<std::string>& items)
{
    GTable<GBuffer> table;
    for (const std::string& item : items)
        table.Append(Bytes(item));
    return table;
}

std::vector<std::string> Items(const GTable<GBuffer>& table)
{
    std::vector<std::string> items;
    for (int32_t i = 0; i < table.GetCount(); ++i)
        items.push_back(Text(table[i]));
    return items;
}

// Static bytes: a change of a buffer that borrows them must not write here.
const char kBorrowed[] = "a\tb\"c\\d\re";

struct EscapeCase {
    const char* name;
    std::string plain;
    std::string escaped;
};

// Every form of line end becomes one "\n" escape: CRLF, LF CR, a lone CR and a lone LF. CR LF then
// CR is two line ends, so it gives two escapes. Apostrophes and the other control bytes pass
// through unchanged.
const EscapeCase kEscapeCases[] = {
    {"tab", "a\tb", "a\\tb"},
    {"crlf", "a\r\nb", "a\\nb"},
    {"lfcr", "a\n\rb", "a\\nb"},
    {"lone cr", "a\rb", "a\\nb"},
    {"lone lf", "a\nb", "a\\nb"},
    {"crlf then cr", "a\r\n\rb", "a\\n\\nb"},
    {"lf lf", "\n\n", "\\n\\n"},
    {"quote", "say \"hi\"", "say \\\"hi\\\""},
    {"backslash", "c:\\x", "c:\\\\x"},
    {"apostrophe kept", "it's", "it's"},
    {"other controls kept", std::string("\x01\x0c\x1b", 3), std::string("\x01\x0c\x1b", 3)},
    {"empty", "", ""},
};

TEST(BufferSupport, EscapesBytesAndUnitsTheSameWay)
{
    for (const EscapeCase& c : kEscapeCases) {
        GBuffer bytes = Bytes(c.plain);
        GBufferSupport::ASCIIReplaceSpecialChars(bytes);
        EXPECT_EQ(Text(bytes), c.escaped) << c.name;

        // Each byte is widened to one unit. All cases are below 128, so the escaped units must
        // match the escaped bytes one for one.
        const std::u16string plain16(c.plain.begin(), c.plain.end());
        const std::u16string escaped16(c.escaped.begin(), c.escaped.end());
        GBuffer units = Utf16(plain16);
        GBufferSupport::UniReplaceSpecialChars(units);
        EXPECT_EQ(Units(units), escaped16) << c.name;
    }
}

TEST(BufferSupport, EscapingABorrowedBufferLeavesTheStaticBytes)
{
    GBuffer b;
    // The buffer borrows the static bytes. The escaped text is longer than the input, yet the
    // check that follows shows kBorrowed unchanged.
    b.SetFromStatic(kBorrowed);
    GBufferSupport::ASCIIReplaceSpecialChars(b);
    EXPECT_EQ(Text(b), "a\\tb\\\"c\\\\d\\ne");
    EXPECT_STREQ(kBorrowed, "a\tb\"c\\d\re");
}

TEST(BufferSupport, UnescapesWithThePlatformLineEnd)
{
    // Setting CR and LF makes a "\n" escape unescape to CR LF, as the first case shows.
    GBufferSupport::SetLineEnding(true, true);
    struct Case {
        std::string escaped;
        std::string plain;
    } cases[] = {
        {"a\\nb", "a\r\nb"},
        {"a\\tb", "a\tb"},
        {"\\\"q\\'", "\"q'"},
        {"c:\\\\x", "c:\\x"},
        {"\\x", "\\x"},            // unknown escape keeps both
        {"end\\", "end\\"},        // final backslash kept
        {"\\\\n", "\\n"},          // an escaped backslash does not start another escape
        {"\x80n\xA5t", "\r\n\t"},  // 128 and 165 are backslashes too
        {"\x80\x80", "\x80"},
        {"", ""},
    };
    // Each case must come out whole: an escaped apostrophe gives a plain apostrophe, and an
    // unknown escape keeps both the backslash and the letter. Bytes 128 and 165 start an escape
    // just as 92 does.
    for (const Case& c : cases) {
        GBuffer b = Bytes(c.escaped);
        GBufferSupport::ASCIIReplaceEscapeCodes(b);
        EXPECT_EQ(Text(b), c.plain) << c.escaped;
    }
}

TEST(BufferSupport, UnescapesUnits)
{
    GBufferSupport::SetLineEnding(true, true);
    GBuffer b = Utf16(u"\\n");
    GBufferSupport::UniReplaceEscapeCodes(b);
    EXPECT_EQ(Units(b), u"\r\n");

    b = Utf16(u"\\x");
    GBufferSupport::UniReplaceEscapeCodes(b);
    EXPECT_EQ(Units(b), u"\\x");

    b = Utf16(u"a\\");
    GBufferSupport::UniReplaceEscapeCodes(b);
    EXPECT_EQ(Units(b), u"a\\");

    // A unit whose low byte is 92 is no backslash.
    b = Utf16(u"\u015Cn\u00A5t");
    // Units are compared by their whole value. U+00A5 is 165, so it starts the tab escape. U+015C
    // has a low byte of 92, but its value is 348, so it stays and so does the "n" after it.
    GBufferSupport::UniReplaceEscapeCodes(b);
    EXPECT_EQ(Units(b), u"\u015Cn\t");
}

TEST(BufferSupport, UnescapedLineEndFollowsTheSetting)
{
    // Each pair is (needs CR, needs LF). With both false a "\n" escape becomes nothing, so "a\\nb"
    // turns into "ab".
    const std::pair<std::pair<bool, bool>, std::string> cases[] = {
        {{false, false}, "ab"}, {{true, false}, "a\rb"}, {{false, true}, "a\nb"}, {{true, true}, "a\r\nb"}};
    for (const auto& c : cases) {
        GBufferSupport::SetLineEnding(c.first.first, c.first.second);
        EXPECT_EQ(GBufferSupport::sLineEndingNeedsCR, c.first.first);
        EXPECT_EQ(GBufferSupport::sLineEndingNeedsLF, c.first.second);
        GBuffer b = Bytes("a\\nb");
        GBufferSupport::ASCIIReplaceEscapeCodes(b);
        EXPECT_EQ(Text(b), c.second);
    }
}

TEST(BufferSupport, LineEndingIsEmptyUntilSet)
{
    EXPECT_FALSE(GBufferSupport::sLineEndingNeedsCR);
    EXPECT_FALSE(GBufferSupport::sLineEndingNeedsLF);
}

TEST(BufferSupport, EscapeThenUnescapeGivesPlatformLineEnds)
{
    GBufferSupport::SetLineEnding(true, true);
    GBuffer b = Bytes("x\ty\"z\\w\nv");
    GBufferSupport::ASCIIReplaceSpecialChars(b);
    GBufferSupport::ASCIIReplaceEscapeCodes(b);
    EXPECT_EQ(Text(b), "x\ty\"z\\w\r\nv");
}

TEST(BufferSupport, IsBackSlashCharacterKnowsExactlyThree)
{
    int count = 0;
    // All 256 byte values are tried, so a fourth backslash value would raise the count above 3.
    for (int c = 0; c < 256; ++c)
        count += GBufferSupport::IsBackSlashCharacter(static_cast<unsigned char>(c));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(GBufferSupport::IsBackSlashCharacter(92));
    EXPECT_TRUE(GBufferSupport::IsBackSlashCharacter(128));
    EXPECT_TRUE(GBufferSupport::IsBackSlashCharacter(165));
}

TEST(BufferSupport, LineEndsBecomeTheDefaultCharacter)
{
    // CR LF and LF CR each become one default character, while CR CR is two line ends. That gives
    // "e@@f", with '@' as the default character until it is changed below.
    GBuffer b = Utf16(u"a\r\nb\nc\n\rd\re\r\rf");
    GBufferSupport::UniReplaceSpecialEndCharsWithDefaultChar(b);
    EXPECT_EQ(Units(b), u"a@b@c@d@e@@f");

    // The default character is process-wide; from here on it is '?' for any later test in this
    // run.
    GEncoding::SetDefaultCharacter('?');
    b = Utf16(u"x\ny");
    GBufferSupport::UniReplaceSpecialEndCharsWithDefaultChar(b);
    EXPECT_EQ(Units(b), u"x?y");
}

TEST(BufferSupport, PlatformLineEndingsOfBytes)
{
    GBufferSupport::SetLineEnding(true, true);
    // LF, CR LF and a lone CR each become CR LF. An existing CR LF is not doubled.
    GBuffer b = Bytes("a\nb\r\nc\rd");
    GBufferSupport::ASCIIPlatformLineEndings(b);
    EXPECT_EQ(Text(b), "a\r\nb\r\nc\r\nd");

    // LF followed by CR counts as two line ends, so it gives two CR LF pairs.
    b = Bytes("a\n\rb");  // LF CR is two line ends
    GBufferSupport::ASCIIPlatformLineEndings(b);
    EXPECT_EQ(Text(b), "a\r\n\r\nb");

    b = Bytes("\r\n\r\n\n");
    GBufferSupport::ASCIIPlatformLineEndings(b);
    EXPECT_EQ(Text(b), "\r\n\r\n\r\n");

    GBufferSupport::SetLineEnding(false, true);
    // With only LF set, CR LF and a lone CR both shrink to LF.
    b = Bytes("a\r\nb\rc\nd");
    GBufferSupport::ASCIIPlatformLineEndings(b);
    EXPECT_EQ(Text(b), "a\nb\nc\nd");
}

TEST(BufferSupport, PlatformLineEndingsOfUnits)
{
    GBufferSupport::SetLineEnding(true, true);
    GBuffer b = Utf16(u"\u3042\n\u3044\r\n\u3046\r");
    GBufferSupport::UniPlatformLineEndings(b);
    EXPECT_EQ(Units(b), u"\u3042\r\n\u3044\r\n\u3046\r\n");

    GBufferSupport::SetLineEnding(true, false);
    // With only CR set, both CR LF and LF become a single CR.
    b = Utf16(u"a\r\nb\nc");
    GBufferSupport::UniPlatformLineEndings(b);
    EXPECT_EQ(Units(b), u"a\rb\rc");
}

TEST(BufferSupport, SwapsUnitBytes)
{
    GBuffer b = Bytes("abcde");
    // Bytes are swapped in pairs. The odd fifth byte has no partner and stays last: "abcde"
    // becomes "badce".
    GBufferSupport::SwapUnicodeBytes(b);
    EXPECT_EQ(Text(b), "badce");

    b = Bytes("abcd");
    GBufferSupport::SwapBigEndian(b);  // this machine is little-endian
    EXPECT_EQ(Text(b), "badc");
    GBufferSupport::SwapLittleEndian(b);
    EXPECT_EQ(Text(b), "badc");

    b.SetFromStatic("wxyz");
    GBufferSupport::SwapUnicodeBytes(b);
    EXPECT_EQ(Text(b), "xwzy");
}

TEST(BufferSupport, RemovesTheFirstLanguageTag)
{
    // A tag is ESC, text, ESC, and only the first tag goes; in the third case the second tag
    // survives. A lone ESC with no closing ESC is left as it is. ESC ESC is an empty tag and is
    // removed.
    const std::u16string esc(1, u'\x1b');
    struct Case {
        std::u16string in, out;
    } cases[] = {
        {esc + u"en" + esc + u"Hi", u"Hi"},
        {u"Hi" + esc + u"de" + esc + u"!", u"Hi!"},
        {esc + u"a" + esc + u"x" + esc + u"b" + esc + u"y", u"x" + esc + u"b" + esc + u"y"},
        {u"ab" + esc + u"cd", u"ab" + esc + u"cd"},  // no closing escape
        {u"plain", u"plain"},
        {esc + esc + u"z", u"z"},
    };
    for (const Case& c : cases) {
        GBuffer b = Utf16(c.in);
        GBufferSupport::RemoveUnicodeLanguageTags(b);
        EXPECT_EQ(Units(b), c.out);
    }
}

TEST(BufferSupport, StripsTrailingZeroes)
{
    GBuffer b = Bytes(std::string("a\0\0", 3));
    // The same buffer is returned by reference, so calls can be chained.
    EXPECT_EQ(&GBufferSupport::StripTrailingZeroes(b, false), &b);
    EXPECT_EQ(Text(b), "a");

    // With the unit flag set, zeros go two bytes at a time: "a\0b\0\0\0\0" loses its two zero
    // units and keeps "b\0", because that unit is not zero.
    b = Bytes(std::string("a\0b\0\0\0\0", 7));
    GBufferSupport::StripTrailingZeroes(b, true);
    EXPECT_EQ(Text(b), std::string("a\0b\0", 4));

    b = Bytes(std::string("a\0b", 3));  // the odd byte goes
    GBufferSupport::StripTrailingZeroes(b, true);
    EXPECT_EQ(Text(b), std::string("a\0", 2));

    // The units are little-endian: "\0a" is 0x6100, which is not zero, so only the final zero unit
    // goes.
    b = Bytes(std::string("\0a\0\0", 4));  // 0x6100 then 0x0000
    GBufferSupport::StripTrailingZeroes(b, true);
    EXPECT_EQ(Text(b), std::string("\0a", 2));

    b = Bytes(std::string("\0\0\0", 3));
    GBufferSupport::StripTrailingZeroes(b, false);
    EXPECT_TRUE(b.IsEmpty());
}

TEST(BufferSupport, StripsWhiteSpace)
{
    // Space, tab, CR, LF, vertical tab (0x0B) and backspace (0x08) are all white space here.
    // Leading stripping stops at 'x'.
    GBuffer b = Bytes(" \t\r\n\x0b\x08x y \x0c\t ");
    EXPECT_EQ(&GBufferSupport::StripLeadingWhiteSpace(b), &b);
    EXPECT_EQ(Text(b), "x y \x0c\t ");
    GBufferSupport::StripTrailingWhiteSpace(b);
    EXPECT_EQ(Text(b), "x y \x0c");  // form feed is not white space

    b = Bytes(" \t ");
    GBufferSupport::StripTrailingWhiteSpace(b);
    EXPECT_TRUE(b.IsEmpty());
    b = Bytes("\r\n");
    GBufferSupport::StripLeadingWhiteSpace(b);
    EXPECT_TRUE(b.IsEmpty());
    // 0xA0 is not white space, so nothing is stripped.
    b = Bytes("\xA0x");
    GBufferSupport::StripLeadingWhiteSpace(b);
    EXPECT_EQ(Text(b), "\xA0x");
}

TEST(BufferSupport, ConvertsToALengthPrefixedString)
{
    GBuffer b = Bytes("abc");
    // The length byte is put in front within the buffer itself, and the returned pointer is the
    // buffer's own start.
    const unsigned char* p = GBufferSupport::ConvertToPString(b);
    EXPECT_EQ(p, b.GetPtr());
    EXPECT_EQ(Text(b), "\x03" "abc");

    // Longer text is cut to 255 bytes, the most one length byte can count, so the buffer is 256
    // bytes long.
    b = Bytes(std::string(300, 'z'));
    p = GBufferSupport::ConvertToPString(b);
    EXPECT_EQ(b.GetLength(), 256);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(Text(b).substr(1), std::string(255, 'z'));

    b.Clear();
    GBufferSupport::ConvertToPString(b);
    EXPECT_EQ(Text(b), std::string(1, '\0'));
}

TEST(BufferSupport, JoinsBuffers)
{
    GBuffer out = Bytes("old");
    // The output is replaced, not appended to. An empty item still leaves both separators around
    // it.
    GBufferSupport::BufferTableToSeparatedBuffer(Items({"a", "", "bc"}), Bytes(", "), out);
    EXPECT_EQ(Text(out), "a, , bc");
    GBufferSupport::BufferTableToSeparatedBuffer(GTable<GBuffer>(), Bytes(", "), out);
    EXPECT_TRUE(out.IsEmpty());
}

TEST(BufferSupport, SplitsAtSeparatorBytes)
{
    GTable<unsigned char> comma;
    comma.Append(',');
    GTable<GBuffer> out = Items({"stale"});

    // With the last argument false, empty pieces are dropped. With true they are kept: ",a,,b,"
    // gives empty pieces at the start, in the middle and at the end. Earlier contents of out are
    // replaced.
    GBufferSupport::SeparatedBufferToBufferTable(Bytes(",a,,b,"), comma, out, false);
    EXPECT_EQ(Items(out), (std::vector<std::string>{"a", "b"}));
    GBufferSupport::SeparatedBufferToBufferTable(Bytes(",a,,b,"), comma, out, true);
    EXPECT_EQ(Items(out), (std::vector<std::string>{"", "a", "", "b", ""}));
    // An empty input gives one empty piece when empty pieces are kept, and none otherwise.
    GBufferSupport::SeparatedBufferToBufferTable(Bytes(""), comma, out, true);
    EXPECT_EQ(Items(out), (std::vector<std::string>{""}));
    GBufferSupport::SeparatedBufferToBufferTable(Bytes(""), comma, out, false);
    EXPECT_TRUE(Items(out).empty());

    GTable<unsigned char> several;
    several.Append(';');
    several.Append(' ');
    // Each byte in the table is a separator on its own, and with empties dropped ";;" gives no
    // extra piece.
    GBufferSupport::SeparatedBufferToBufferTable(Bytes("x;y z;;w"), several, out, false);
    EXPECT_EQ(Items(out), (std::vector<std::string>{"x", "y", "z", "w"}));
}

TEST(BufferSupport, MergesAndSplitsSelfDescribingLists)
{
    GBuffer text;
    // The escape and separator are written first, as "#|". In the items each '|' and '#' is
    // preceded by '#': "a|b" becomes "a#|b" and "c#d" becomes "c##d".
    GBufferSupport::MergeIntoSeparatedBuffer(Items({"a|b", "c#d"}), text);
    EXPECT_EQ(Text(text), "#|a#|b|c##d");
    GTable<GBuffer> out;
    GBufferSupport::SplitSeparatedBuffer(text, out);
    EXPECT_EQ(Items(out), (std::vector<std::string>{"a|b", "c#d"}));

    // A lone empty item merges to just "#|", which splits back to no items. In a longer list,
    // empty items do survive the round trip, as the last block shows.
    GBufferSupport::MergeIntoSeparatedBuffer(Items({""}), text);
    EXPECT_EQ(Text(text), "#|");
    GBufferSupport::SplitSeparatedBuffer(text, out);
    EXPECT_TRUE(Items(out).empty());

    GBufferSupport::MergeIntoSeparatedBuffer(GTable<GBuffer>(), text);
    EXPECT_TRUE(text.IsEmpty());

    const std::vector<std::string> items = {"", "x", "", "##", "||", "#|#"};
    GBufferSupport::MergeIntoSeparatedBuffer(Items(items), text);
    GBufferSupport::SplitSeparatedBuffer(text, out);
    EXPECT_EQ(Items(out), items);
}

TEST(BufferSupport, SplitsWithTheTextsOwnEscapeAndSeparator)
{
    GTable<GBuffer> out;
    // The first two characters give the escape and the separator, so "/," works the same way as
    // "#|".
    GBufferSupport::SplitSeparatedBuffer(Bytes("/,a/,b,,c"), out);
    EXPECT_EQ(Items(out), (std::vector<std::string>{"a,b", "", "c"}));
    GBufferSupport::SplitSeparatedBuffer(Bytes("#|ab#"), out);  // escape at the end adds nothing
    EXPECT_EQ(Items(out), (std::vector<std::string>{"ab"}));
    GBufferSupport::SplitSeparatedBuffer(Bytes("#|"), out);
    EXPECT_TRUE(Items(out).empty());
}

TEST(BufferSupport, RomanNumerals)
{
    // Above 3999 more M's are added: 4000 is "MMMM" and 5001 is "MMMMMI". Zero gives empty text.
    const std::pair<uint32_t, const char*> upper[] = {
        {0, ""},       {1, "I"},      {3, "III"},       {4, "IV"},          {5, "V"},
        {8, "VIII"},   {9, "IX"},     {14, "XIV"},      {40, "XL"},         {49, "XLIX"},
        {90, "XC"},    {400, "CD"},   {444, "CDXLIV"},  {900, "CM"},        {1666, "MDCLXVI"},
        {1994, "MCMXCIV"}, {2024, "MMXXIV"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"}, {5001, "MMMMMI"},
    };
    for (const auto& c : upper) {
        EXPECT_EQ(Text(GBufferSupport::IntToRomanNumeralUpper(c.first)), c.second) << c.first;
        std::string lower = c.second;
        // The lower-case form is checked by shifting each expected letter from 'A'..'Z' to
        // 'a'..'z'.
        for (char& ch : lower)
            ch = char(ch - 'A' + 'a');
        EXPECT_EQ(Text(GBufferSupport::IntToRomanNumeralLower(c.first)), lower) << c.first;
    }
    EXPECT_EQ(Text(GBufferSupport::IntToRomanNumeralLower(4000)), "mmmm");
}

TEST(BufferSupport, RealsAsShortDecimalText)
{
    // Negative zero is written without a sign, and whole values lose their fraction. 1e60 is
    // written with every digit of the nearest double, not of 10^60. The "stale" text in out is
    // always replaced.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {3.0, "3"},
        {-0.000004, "-0.000004"},
        {-1e-17, "0"},
        {1e-16, "0"},
        {0.0123456789, "0.0123456"},
        {0.03, "0.03"},
        {0.0999999999, "0.0999999"},
        {1.5e-16, "0.00000000000000015"},
        {-2.25e-10, "-0.000000000225"},
        {0.1, "0.1"},
        {12345.678, "12345.678"},
        {-12345.678, "-12345.678"},
        {123.456789, "123.45679"},
        {1.000005, "1.00001"},
        {-2.000004, "-2"},
        {9999.99999, "9999.99999"},
        {9999.999996, "10000"},
        {123456.0000049, "123456"},
        {1e60, "100000000000000007629769841091887003294964970946560"},
        {-1e60, "-100000000000000007629769841091887003294964970946560"},
    };
    for (const auto& c : cases) {
        GBuffer out = Bytes("stale");
        GBufferSupport::RealToBuffer(c.first, out, false);
        EXPECT_EQ(Text(out), c.second) << c.first;
    }
    GBuffer out;
    // With the flag set, a space follows the number.
    GBufferSupport::RealToBuffer(2.5, out, true);
    EXPECT_EQ(Text(out), "2.5 ");
    GBufferSupport::RealToBuffer(0.0, out, true);
    EXPECT_EQ(Text(out), "0 ");
}

// Builds a German locale (decimal comma) into the sandbox and makes it the
// process locale, as Qt does with the user's.
TEST(BufferSupport, RealTextIgnoresTheProcessLocale)
{
    CLocaleRestorer restore;
    ASSERT_TRUE(UseDecimalCommaLocale()) << "needs localedef and the de_DE sources (package locales)";
    GBuffer out;
    // Under the decimal-comma locale a locale-aware formatter would write "12345,5"; the expected
    // texts keep the point.
    GBufferSupport::RealToBuffer(12345.5, out, false);
    EXPECT_EQ(Text(out), "12345.5");
    GBufferSupport::RealToBuffer(0.05, out, false);
    EXPECT_EQ(Text(out), "0.05");
}

TEST(BufferSupport, FormatStringsForReals)
{
    GBuffer out;
    GBufferSupport::GenerateFormatStringForReals(0, out);
    EXPECT_EQ(Text(out), "%1.0f");
    GBufferSupport::GenerateFormatStringForReals(5, out);
    EXPECT_EQ(Text(out), "%1.5f");
    GBufferSupport::GenerateFormatStringForReals(99, out);
    EXPECT_EQ(Text(out), "%1.99f");
    // The precision is clamped to 0..99, so -3 gives "%1.0f" and 150 gives "%1.99f".
    GBufferSupport::GenerateFormatStringForReals(-3, out);
    EXPECT_EQ(Text(out), "%1.0f");
    GBufferSupport::GenerateFormatStringForReals(150, out);
    EXPECT_EQ(Text(out), "%1.99f");
}

// The bit copy as its definition reads, one bit at a time.
void NaiveBitCopy(const std::string& src, int32_t srcBit, int32_t bitCount, std::string& dst, int32_t dstBit)
{
    // Bits are numbered from the least significant bit of byte 0 upward. Nothing is done when the
    // source start is outside the source, the destination start is negative or the count is not
    // positive. The count is cut to the bits left in the source.
    const int64_t srcBits = 8 * int64_t(src.size());
    if (srcBit < 0 || srcBit >= srcBits || dstBit < 0 || bitCount <= 0)
        return;
    const int64_t count = std::min<int64_t>(bitCount, srcBits - srcBit);
    // The destination grows with zero bytes up to the byte that holds the last bit written. For
    // example, bit 3 plus 4 bits gives (3 + 4 − 1) / 8 + 1 = 1 byte.
    const size_t need = size_t((dstBit + count - 1) / 8 + 1);
    if (dst.size() < need)
        dst.resize(need, '\0');
    for (int64_t i = 0; i < count; ++i) {
        const int64_t s = srcBit + i, d = dstBit + i;
        const int bit = (static_cast<unsigned char>(src[size_t(s / 8)]) >> (s % 8)) & 1;
        unsigned char byte = static_cast<unsigned char>(dst[size_t(d / 8)]);
        byte = static_cast<unsigned char>((byte & ~(1u << (d % 8))) | (unsigned(bit) << (d % 8)));
        dst[size_t(d / 8)] = static_cast<char>(byte);
    }
}

TEST(BufferSupport, CopyBitBlockExample)
{
    GBuffer dst;
    // Bits 2..5 of 0xFF land on bits 3..6 of a new zero byte: 0x08 + 0x10 + 0x20 + 0x40 = 0x78.
    GBufferSupport::CopyBitBlock_LBE_LBE(Bytes("\xFF"), 2, 4, dst, 3);
    EXPECT_EQ(Text(dst), "\x78");
}

TEST(BufferSupport, CopyBitBlockIgnoresInvalidArguments)
{
    const GBuffer src = Bytes("\xAB\xCD");
    // Each case is (source bit, count, destination bit). Bit 16 is just past the two-byte source.
    // In every case the destination keeps its byte 0x11.
    const std::tuple<int32_t, int32_t, int32_t> cases[] = {{-1, 4, 0}, {16, 4, 0}, {0, 4, -1}, {0, 0, 0}, {0, -5, 0}};
    for (const auto& c : cases) {
        GBuffer dst = Bytes("\x11");
        GBufferSupport::CopyBitBlock_LBE_LBE(src, std::get<0>(c), std::get<1>(c), dst, std::get<2>(c));
        EXPECT_EQ(Text(dst), "\x11");
    }
}

TEST(BufferSupport, CopyBitBlockMatchesABitLoop)
{
    // A fixed seed makes a failing round repeat. The source bit can reach 3 past the source's end,
    // and the destination bit can lie beyond a short destination, so clipping and growth are both
    // covered.
    std::mt19937 random(20240611);
    auto bytes = [&](size_t n) {
        std::string s(n, '\0');
        for (char& c : s)
            c = static_cast<char>(random() & 0xFF);
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        const std::string src = bytes(random() % 12 + 1);
        std::string expected = bytes(random() % 8);
        const int32_t srcBit = int32_t(random() % (8 * src.size() + 4));
        const int32_t count = int32_t(random() % 100);
        const int32_t dstBit = int32_t(random() % 90);
        GBuffer dst = Bytes(expected);
        NaiveBitCopy(src, srcBit, count, expected, dstBit);
        GBufferSupport::CopyBitBlock_LBE_LBE(Bytes(src), srcBit, count, dst, dstBit);
        ASSERT_EQ(Text(dst), expected) << "round " << round << " src bit " << srcBit << " count " << count
                                       << " dst bit " << dstBit;
    }
}

TEST(BufferSupport, CopyBitBlockWithinOneBuffer)
{
    std::string expected = "\x0F\xF0\x55\xAA";
    GBuffer b = Bytes(expected);
    // The reference reads from a separate copy of the source, so the real call must act as if
    // every bit were read before any was written. Bits 3..31 go to bits 9..37, which needs (9 + 29
    // − 1) / 8 + 1 = 5 bytes, one more than the buffer had.
    NaiveBitCopy(std::string("\x0F\xF0\x55\xAA"), 3, 29, expected, 9);
    GBufferSupport::CopyBitBlock_LBE_LBE(b, 3, 29, b, 9);
    EXPECT_EQ(Text(b), expected);
}

TEST(BufferSupport, CopyBitBlockIntoBorrowedBytes)
{
    GBuffer dst;
    dst.SetFromStatic("\x01");
    // Bits 4..6 are set on top of the existing 0x01: 0x01 + 0x70 = 0x71.
    GBufferSupport::CopyBitBlock_LBE_LBE(Bytes("\xFF"), 0, 3, dst, 4);
    EXPECT_EQ(Text(dst), "\x71");
}

}  // namespace
