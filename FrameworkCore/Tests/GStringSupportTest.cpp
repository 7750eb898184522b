/*
 * Checks the GStringSupport helpers and the GStdSupport and GBufferSupport conversions that work
 * on GString text, mostly through tables of cases. Many tests also read the encoding name of the
 * result, because several helpers leave their output in the Unicode encoding even when they change
 * nothing, and an emptied result reports "NULL" instead. Most tests run under the StringsTest
 * fixture; the white-space and Unicode range tests run without it. Results are read back as UTF-16
 * units through UnitsOf, so cases compare text independently of how it is stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GBufferSupport.h"
#include "GStdSupport.h"
#include "GStringSupport.h"
#include "StringTestSupport.h"

namespace {

using StringSupport = StringsTest;

// Name of the string's current encoding, such as "UnicodeEncoding", or "NULL" for a string that
// has none.
std::string Name(const GString& s)
{
    return GStdSupport::ToStdString(s.GetEncodingName());
}

// Wraps the bytes of a std::string in a GBuffer, for input that carries no encoding.
GBuffer Raw(const std::string& bytes)
{
    return GStdSupport::ToGBuffer(bytes);
}

// Builds a Unicode string with UnicodeString's default for its second argument.
GString U(const std::u16string& text)
{
    return UnicodeString(text);
}

// Turns each table entry into its UTF-16 units so that a whole table compares with a vector in one
// assertion.
std::vector<std::u16string> UnitsOfTable(const GTable<GString>& table)
{
    std::vector<std::u16string> items;
    for (int32_t i = 0; i < table.GetCount(); ++i)
        items.push_back(UnitsOf(table[i]));
    return items;
}

// Every 16-bit value is scanned: 0x08 counts as white space while 0x0C and 0xA0 do not, and the
// byte overload must agree with the char16_t one for all 256 bytes.
TEST(StringSupportWhiteSpace, ExactlySixValues)
{
    std::vector<int> white;
    for (int c = 0; c < 0x10000; ++c)
        if (GStringSupport::IsWhiteSpace(char16_t(c)))
            white.push_back(c);
    EXPECT_EQ(white, (std::vector<int>{0x08, 0x09, 0x0A, 0x0B, 0x0D, 0x20}));
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(GStringSupport::IsWhiteSpace(static_cast<unsigned char>(c)),
                  GStringSupport::IsWhiteSpace(char16_t(c)));
    EXPECT_FALSE(GStringSupport::IsWhiteSpace(static_cast<unsigned char>(0x0C)));
    EXPECT_FALSE(GStringSupport::IsWhiteSpace(static_cast<unsigned char>(0xA0)));
}

TEST_F(StringSupport, IsEqualIgnoreCase)
{
    EXPECT_TRUE(GStringSupport::IsEqualIgnoreCase(GString("Hello World"), GString("hELLO wORLD")));
    EXPECT_TRUE(GStringSupport::IsEqualIgnoreCase(GString("abc"), U(u"ABC")));  // across encodings
    EXPECT_FALSE(GStringSupport::IsEqualIgnoreCase(GString("abc"), GString("abd")));
    EXPECT_FALSE(GStringSupport::IsEqualIgnoreCase(GString("abc"), GString("abc ")));
    // The comparison must leave its arguments unchanged; the const original still holds its mixed
    // case afterwards.
    const GString original("MiXeD");
    GStringSupport::IsEqualIgnoreCase(original, GString("mixed"));
    EXPECT_EQ(UnitsOf(original), u"MiXeD");
}

TEST_F(StringSupport, CompareInTheUsersLocale)
{
    // Each row holds the expected result ignoring case and with case, as -1, 0 or 1; with case,
    // "apple" sorts before "Apple" and "été" before "ÉTÉ".
    struct Case {
        std::u16string a, b;
        int32_t ignoringCase, withCase;
    } cases[] = {
        {u"apple", u"Apple", 0, -1},
        {u"apple", u"apple", 0, 0},
        {u"apple", u"banana", -1, -1},
        {u"Banana", u"apple", 1, 1},
        {u"", u"a", -1, -1},
        {u"a", u"", 1, 1},
        {u"", u"", 0, 0},
        {u"\u00e9t\u00e9", u"\u00c9T\u00c9", 0, -1},
    };
    for (const Case& c : cases) {
        // The third argument false ignores case and true respects it.
        EXPECT_EQ(GStringSupport::Compare(U(c.a), U(c.b), false), c.ignoringCase) << std::string(c.a.begin(), c.a.end());
        EXPECT_EQ(GStringSupport::Compare(U(c.a), U(c.b), true), c.withCase) << std::string(c.a.begin(), c.a.end());
    }
    // The bytes' encoding does not matter: both sides are compared as UTF-16.
    EXPECT_EQ(GStringSupport::Compare(EncodedString("\xE9t\xE9", GWinAnsiEncoding::GetInstance()), U(u"\u00e9t\u00e9"), true),
              0);
}

TEST_F(StringSupport, NaturalOrder)
{
    // Runs of digits compare by value ("file2" before "file10", "x9y" before "x10a"), a leading
    // zero makes neither of "file02" and "file2" less, digits come before letters, and a prefix
    // comes before the longer text ("7" before "7x").
    struct Case {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {
        {"file2", "file10", true},   {"file10", "file2", false}, {"x9y", "x10a", true},
        {"x10a", "x9y", false},      {"file02", "file2", false}, {"file2", "file02", false},
        {"a1", "b1", true},          {"b1", "a1", false},        {"a2b3", "a2b10", true},
        {"a2b10", "a2b3", false},    {"img12", "img12", false},  {"abc", "abd", true},
        {"1", "a", true},            {"ab1", "a1", false},       {"v2.9", "v2.10", true},
        {"page 3 of 9", "page 3 of 10", true}, {"7", "7x", true}, {"", "1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GStringSupport::IsLessThanAlphanumeric(GString(c.a), GString(c.b)), c.less)
            << c.a << " < " << c.b;
}

TEST_F(StringSupport, SplitsAtASeparator)
{
    // With keepEmpty, empty items between and after separators are kept and empty text gives one
    // empty item; without it they are dropped and empty text gives none. An empty separator
    // returns the whole text as one item.
    struct Case {
        std::u16string text, separator;
        bool keepEmpty;
        std::vector<std::u16string> items;
    } cases[] = {
        {u"a,b,,c", u",", false, {u"a", u"b", u"c"}},
        {u"a,b,,c", u",", true, {u"a", u"b", u"", u"c"}},
        {u"", u",", false, {}},
        {u"", u",", true, {u""}},
        {u"a,b,", u",", false, {u"a", u"b"}},
        {u"a,b,", u",", true, {u"a", u"b", u""}},
        {u"x, y", u", ", false, {u"x", u"y"}},
        {u"\u3042::\u3044::", u"::", true, {u"\u3042", u"\u3044", u""}},
        {u"abc", u",", false, {u"abc"}},
        {u"a,b", u"", true, {u"a,b"}},  // an empty separator does not split
    };
    for (const Case& c : cases) {
        GTable<GString> out;
        // A stale entry is put in first to show that the call replaces the table's contents and
        // does not append to them.
        out.Append(GString("stale"));
        GStringSupport::SeparatedStringToStringTable(U(c.text), U(c.separator), out, c.keepEmpty);
        EXPECT_EQ(UnitsOfTable(out), c.items) << std::string(c.text.begin(), c.text.end());
        // Every item comes back in the Unicode encoding, whatever encoding the input had.
        for (int32_t i = 0; i < out.GetCount(); ++i)
            EXPECT_EQ(Name(out[i]), "UnicodeEncoding");
    }
}

TEST_F(StringSupport, JoinsWithASeparator)
{
    // Joining an empty table empties the output and leaves it with no encoding; later, the empty
    // item still gets a separator on each side, giving ", , ".
    GTable<GString> items;
    GString out("stale");
    GStringSupport::StringTableToSeparatedString(items, GString(", "), out);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(Name(out), "NULL");

    items.Append(GString("a"));
    items.Append(U(u"\u00e9"));
    items.Append(GString(""));
    items.Append(GString("c"));
    GStringSupport::StringTableToSeparatedString(items, GString(", "), out);
    EXPECT_EQ(UnitsOf(out), u"a, \u00e9, , c");
}

TEST_F(StringSupport, StripsWhiteSpace)
{
    GString s = GString("ab \t\r\n");
    EXPECT_EQ(&GStringSupport::StripTrailingWhiteSpace(s), &s);
    EXPECT_EQ(UnitsOf(s), u"ab");
    EXPECT_EQ(Name(s), "UnicodeEncoding");

    // Stripping everything leaves an empty string with no encoding, not an empty Unicode one.
    s = GString(" \t ");
    GStringSupport::StripTrailingWhiteSpace(s);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(Name(s), "NULL");

    // The backspace byte counts as white space here, so only "x" remains.
    s = GString("\bx");
    EXPECT_EQ(&GStringSupport::StripLeadingWhiteSpace(s), &s);
    EXPECT_EQ(UnitsOf(s), u"x");

    s = GString("plain");  // nothing to strip: still made Unicode
    GStringSupport::StripLeadingWhiteSpace(s);
    EXPECT_EQ(Name(s), "UnicodeEncoding");
    EXPECT_EQ(UnitsOf(s), u"plain");

    s = U(u"\f x \f");  // form feed is not white space
    GStringSupport::StripLeadingWhiteSpace(s);
    GStringSupport::StripTrailingWhiteSpace(s);
    EXPECT_EQ(UnitsOf(s), u"\f x \f");

    s = GString();
    GStringSupport::StripLeadingWhiteSpace(s);
    EXPECT_TRUE(s.IsEmpty());
}

TEST_F(StringSupport, EscapesAndQuotes)
{
    // QuoteString puts double quotes around the text and escapes the tab and the inner quote with
    // backslashes; an empty string becomes two quote characters.
    GString s = U(u"a\tb\"c");
    GStringSupport::QuoteString(s);
    EXPECT_EQ(UnitsOf(s), u"\"a\\tb\\\"c\"");
    EXPECT_EQ(Name(s), "UnicodeEncoding");

    // A backslash is doubled, and each of "\r\n" and "\n\r" becomes one backslash-n escape.
    s = GString("x\\y\r\nz\n\rw");
    GStringSupport::ReplaceSpecialChars(s);
    EXPECT_EQ(UnitsOf(s), u"x\\\\y\\nz\\nw");

    // Each line end, whether "\r\n" or "\n", becomes a single '@'.
    s = GString("a\r\nb\nc");
    GStringSupport::ReplaceSpecialEndCharsWithDefaultChar(s);
    EXPECT_EQ(UnitsOf(s), u"a@b@c");

    s = GString();
    GStringSupport::QuoteString(s);
    EXPECT_EQ(UnitsOf(s), u"\"\"");
}

TEST_F(StringSupport, PossibleEmailAddresses)
{
    // An address needs text before and after an '@' and no space anywhere; more than one '@' is
    // accepted.
    const std::pair<const char*, bool> cases[] = {
        {"a@b", true}, {"@b", false},  {"a@", false},       {"a b@c", false},
        {"", false},   {"ab", false},  {"a@b@c", true},     {"first.last@example.org", true},
        {"a@b ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GStringSupport::IsPossibleEmailAddress(GString(c.first)), c.second) << c.first;
}

TEST_F(StringSupport, NumberedCopies)
{
    // Rows: name, maximum length (0 sets no limit, as "Report" becoming "Report (2)" shows) and
    // the expected next name. A "(n)" suffix, with or without a space, is counted up, past
    // 2147483647 without wrapping and from -3 to -2; a suffix that is not a plain number, or one
    // with a leading zero, gets " (2)" appended; a limit shortens the base ("Repo (2)") or drops
    // the space when that fits ("Report(10)").
    struct Case {
        const char* name;
        uint32_t maxLength;
        const char* next;
    } cases[] = {
        {"Report", 0, "Report (2)"},
        {"Report (2)", 0, "Report (3)"},
        {"Report (9)", 0, "Report (10)"},
        {"Report(7)", 0, "Report(8)"},
        {"Report (x)", 0, "Report (x) (2)"},
        {"Report (02)", 0, "Report (02) (2)"},
        {"Report", 8, "Repo (2)"},
        {"Report (9)", 10, "Report(10)"},
        {"Report", 10, "Report (2)"},
        {"(1)", 0, "(1) (2)"},  // too short to carry a number
        {"a(1)", 0, "a(2)"},
        {"", 0, " (2)"},
        {"Report (2147483647)", 0, "Report (2147483648)"},
        {"Report (-3)", 0, "Report (-2)"},
        {"Report", 2, " (2)"},  // a maximum below the suffix: the suffix alone
    };
    for (const Case& c : cases) {
        GString name(c.name);
        GStringSupport::IncreaseNumericSuffix(name, c.maxLength);
        const std::u16string expected(c.next, c.next + std::char_traits<char>::length(c.next));
        EXPECT_EQ(UnitsOf(name), expected) << c.name << " / " << c.maxLength;
    }
    // Text that is not ASCII keeps its units; only the number changes.
    GString japanese = U(u"\u6587\u66f8 (4)");
    GStringSupport::IncreaseNumericSuffix(japanese, 0);
    EXPECT_EQ(UnitsOf(japanese), u"\u6587\u66f8 (5)");
}

TEST_F(StringSupport, SearchAndReplaceInTableOrder)
{
    // Pairs run in table order over the whole string, each on the output of the ones before; an
    // empty search text is skipped, and replaced text is not searched again, so "aba" grows once
    // per "a".
    GTable<GPair<GString, GString>> pairs;
    pairs.Append(GPair<GString, GString>(GString("cat"), GString("dog")));
    pairs.Append(GPair<GString, GString>(GString("dog"), U(u"\u72ac")));
    GString s("cat and dog");
    GStringSupport::SearchAndReplace(s, pairs);
    EXPECT_EQ(UnitsOf(s), u"\u72ac and \u72ac");  // the second pair sees the first one's output
    EXPECT_EQ(Name(s), "UnicodeEncoding");

    GTable<GPair<GString, GString>> growing;
    growing.Append(GPair<GString, GString>(GString("a"), GString("aa")));
    growing.Append(GPair<GString, GString>(GString(""), GString("x")));  // skipped
    s = GString("aba");
    GStringSupport::SearchAndReplace(s, growing);
    EXPECT_EQ(UnitsOf(s), u"aabaa");

    // Units, not bytes: U+4100 holds the byte 0x41 but is not "A".
    GTable<GPair<GString, GString>> letter;
    letter.Append(GPair<GString, GString>(GString("A"), GString("B")));
    s = U(u"\u4100A\u0041");
    GStringSupport::SearchAndReplace(s, letter);
    EXPECT_EQ(UnitsOf(s), u"\u4100BB");
}

// Raw bytes, the expected return value, the encoding name AssignEncoding should choose and the
// units of the result.
struct AssignCase {
    std::string bytes;
    bool ok;
    const char* encoding;
    std::u16string text;
};

TEST_F(StringSupport, AssignsAnEncodingToRawBytes)
{
    // A byte-order mark chooses Unicode in either byte order and is dropped; with the mark, the
    // units between the two 0x1B units and the final zero unit are dropped as well. Without a
    // mark, alternating zero bytes are read as UTF-16 either way, trailing zero bytes are cut, and
    // bytes with no zeros stay ASCII even when they could pair up ("B0D0"). A control byte lands
    // in MacRoman.
    const AssignCase cases[] = {
        {std::string("\xFF\xFE\x41\x00", 4), true, "UnicodeEncoding", u"A"},
        {std::string("\xFE\xFF\x00\x41\x00\x42", 6), true, "UnicodeEncoding", u"AB"},
        {std::string("\xFF\xFE\x1B\x00" "e\x00n\x00\x1B\x00" "H\x00i\x00\x00\x00", 16), true, "UnicodeEncoding", u"Hi"},
        {"abc", true, "ASCIIEncoding", u"abc"},
        {"\xE9", true, "WinAnsiEncoding", u"\u00e9"},
        {"\x01" "A", true, "MacRomanEncoding", u"\u0001A"},
        {std::string("\x41\x00\x42\x00", 4), true, "UnicodeEncoding", u"AB"},
        {std::string("\x00\x41\x00\x42", 4), true, "UnicodeEncoding", u"AB"},
        {std::string("abc\0\0", 5), true, "ASCIIEncoding", u"abc"},
        {std::string("\x42\x30\x44\x30", 4), true, "ASCIIEncoding", u"B0D0"},
        {"\x93quoted\x94", true, "WinAnsiEncoding", u"\u201cquoted\u201d"},
    };
    for (const AssignCase& c : cases) {
        // Each case starts from a non-empty string to show that the output is replaced.
        GString out("stale");
        EXPECT_EQ(GStringSupport::AssignEncoding(Raw(c.bytes), out), c.ok) << c.encoding;
        EXPECT_EQ(Name(out), c.encoding);
        EXPECT_EQ(UnitsOf(out), c.text) << c.encoding;
    }
}

TEST_F(StringSupport, AssignsFromTheCallersCandidates)
{
    // Only the caller's encodings are tried; when none fits, the result is false and the output is
    // emptied and left with no encoding.
    GTable<GEncoding*> asciiOnly;
    asciiOnly.Append(GASCIIEncoding::GetInstance());
    GString out("stale");
    EXPECT_FALSE(GStringSupport::AssignEncoding(Raw("\xE9"), out, asciiOnly));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(Name(out), "NULL");
    EXPECT_TRUE(GStringSupport::AssignEncoding(Raw("plain"), out, asciiOnly));
    EXPECT_EQ(Name(out), "ASCIIEncoding");

    // Bytes with inner zeros try only the Unicode encoding, and only when the
    // caller lists it.
    EXPECT_FALSE(GStringSupport::AssignEncoding(Raw(std::string("a\0b\0", 4)), out, asciiOnly));
    GTable<GEncoding*> withUnicode = asciiOnly;
    withUnicode.Append(GUnicodeEncoding::GetInstance());
    EXPECT_TRUE(GStringSupport::AssignEncoding(Raw(std::string("a\0b\0", 4)), out, withUnicode));
    EXPECT_EQ(UnitsOf(out), u"ab");

    // The first listed encoding that accepts the bytes is chosen, so MacRoman, listed first, reads
    // 0x8E here.
    GTable<GEncoding*> macFirst;
    macFirst.Append(GMacRomanEncoding::GetInstance());
    macFirst.Append(GWinAnsiEncoding::GetInstance());
    EXPECT_TRUE(GStringSupport::AssignEncoding(Raw("\x8E"), out, macFirst));
    EXPECT_EQ(Name(out), "MacRomanEncoding");
    EXPECT_EQ(UnitsOf(out), u"\u00e9");
}

TEST_F(StringSupport, FindsAnEncodingThatHoldsTheText)
{
    // Without a list, an encoding that holds the text exactly is chosen and its bytes are written:
    // one byte for U+00E9, two for U+3042, the plain bytes for "abc".
    GBuffer out = Raw("stale");
    EXPECT_TRUE(GStringSupport::GetBuffer(U(u"\u00e9"), out));
    EXPECT_EQ(GStdSupport::ToStdString(out), "\xE9");
    EXPECT_TRUE(GStringSupport::GetBuffer(U(u"\u3042"), out));
    EXPECT_EQ(GStdSupport::ToStdString(out), "\x82\xA0");
    EXPECT_TRUE(GStringSupport::GetBuffer(GString("abc"), out));
    EXPECT_EQ(GStdSupport::ToStdString(out), "abc");

    // When no listed encoding holds the text, the result is false and the output is emptied.
    GTable<GEncoding*> latin;
    latin.Append(GASCIIEncoding::GetInstance());
    latin.Append(GWinAnsiEncoding::GetInstance());
    EXPECT_FALSE(GStringSupport::GetBuffer(U(u"\u3042"), out, latin));
    EXPECT_TRUE(out.IsEmpty());

    // The form taking one encoding returns the converted bytes directly.
    EXPECT_EQ(GStdSupport::ToStdString(GStringSupport::GetBuffer(U(u"\u00e9"), GMacRomanEncoding::GetInstance())), "\x8E");
}

TEST_F(StringSupport, StandardStrings)
{
    // ToGString keeps the given encoding and does not convert, as the name check shows; the form
    // with an output argument fills an existing string.
    const GString s = GStdSupport::ToGString("caf\xC3\xA9", GUTF8Encoding::GetInstance());
    EXPECT_EQ(Name(s), "UTF-8Encoding");
    EXPECT_EQ(UnitsOf(s), u"caf\u00e9");
    GString out;
    GStdSupport::ToGString(std::string("\xE9", 1), GWinAnsiEncoding::GetInstance(), out);
    EXPECT_EQ(UnitsOf(out), u"\u00e9");
    EXPECT_EQ(GStdSupport::ToStdString(U(u"caf\u00e9"), GWinAnsiEncoding::GetInstance()), "caf\xE9");
    EXPECT_EQ(GStdSupport::ToStdString(U(u"caf\u00e9"), GUTF8Encoding::GetInstance()), "caf\xC3\xA9");
}

TEST_F(StringSupport, UnicodeBuffersOfEncodedText)
{
    EXPECT_EQ(UnitsOf(GBufferSupport::GetUnicodeBuffer("\x8E", GMacRomanEncoding::GetInstance())), u"\u00e9");
    EXPECT_EQ(UnitsOf(GBufferSupport::GetUnicodeBuffer(Raw("\xE9t\xE9"), GWinAnsiEncoding::GetInstance())),
              u"\u00e9t\u00e9");
}

}  // namespace

namespace {

// GetUnicodeRange returns a GRange of code points; the CJK range is six separate sequences, each
// checked by its start and inclusive end, and its count is the sum of their lengths. The specifier
// values 3 and -1 give empty ranges.
TEST(StringSupportRanges, UnicodeRangesOfEachSpecifier)
{
    const GRange capitals = GStringSupport::GetUnicodeRange(GStringSupport::eLatinCapitalLetters);
    EXPECT_EQ(capitals.GetCount(), 26);
    EXPECT_TRUE(capitals.IsInRange('A'));
    EXPECT_TRUE(capitals.IsInRange('Z'));
    EXPECT_FALSE(capitals.IsInRange('a'));

    const GRange plane = GStringSupport::GetUnicodeRange(GStringSupport::eBasicMultilingualPlane);
    EXPECT_EQ(plane.GetCount(), 65536);
    EXPECT_TRUE(plane.IsInRange(0));
    EXPECT_FALSE(plane.IsInRange(0x10000));

    const GRange cjk = GStringSupport::GetUnicodeRange(GStringSupport::eCJK);
    const int32_t spans[][2] = {{0x2E80, 0x2EFF}, {0x3000, 0x30FF}, {0x31C0, 0x4DBF},
                                {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}};
    ASSERT_EQ(cjk.GetNumOfSequences(), 6);
    int32_t total = 0;
    for (int32_t i = 0; i < 6; ++i) {
        int32_t start = 0, length = 0;
        cjk.GetSequence(i, start, length);
        EXPECT_EQ(start, spans[i][0]);
        // start + length - 1 is the last code point of a sequence, so the first span has a length
        // of 0x80.
        EXPECT_EQ(start + length - 1, spans[i][1]);
        total += length;
    }
    EXPECT_EQ(cjk.GetCount(), total);
    EXPECT_TRUE(cjk.IsInRange(0x3042));   // hiragana a
    EXPECT_FALSE(cjk.IsInRange(0x3100));  // bopomofo lies between the spans

    EXPECT_EQ(GStringSupport::GetUnicodeRange(GStringSupport::RangeSpecifier(3)).GetCount(), 0);
    EXPECT_EQ(GStringSupport::GetUnicodeRange(GStringSupport::RangeSpecifier(-1)).GetCount(), 0);
}

}  // namespace
