// GString's character operations: UTF-16 units, after turning the string into
// the Unicode encoding.
#include <clocale>

#include "StringTestSupport.h"

namespace {

using GStringCharactersTest = StringsTest;

// Turns the encoding's name into a std::string for comparisons.
std::string Name(const GString& text)
{
    return Text(text.GetEncodingName());
}

TEST_F(GStringCharactersTest, OperationsCountUnitsAndLeaveTheStringUnicode)
{
    // The two Shift-JIS bytes become one UTF-16 unit, so the text is three units long.
    const GString text = EncodedString("\x82\xA0" "bc", GShiftJISEncoding::GetInstance());
    EXPECT_EQ(text.GetLength(), 3);
    EXPECT_EQ(Name(text), "UnicodeEncoding") << "even through a const reference";
    EXPECT_EQ(text[0], 0x3042);
    EXPECT_EQ(text[2], u'c');
    // An index outside 0 to length - 1 gives 0 rather than failing.
    EXPECT_EQ(text[3], 0) << "outside the text";
    EXPECT_EQ(text[-1], 0);

    GString edit("abc");
    edit.SetChar(1, u'\u00E9');
    // SetChar past the end is ignored, and the string keeps its length.
    edit.SetChar(7, u'x');
    EXPECT_EQ(UnitsOf(edit), u"a\u00E9c");
    edit += char16_t(u'!');
    EXPECT_EQ(UnitsOf(edit), u"a\u00E9c!");
    edit.SetLength(2);
    EXPECT_EQ(UnitsOf(edit), u"a\u00E9");
    // Growing the length again gives three units; only the count is checked here.
    edit.SetLength(3);
    EXPECT_EQ(edit.GetLength(), 3);
    // A negative length empties the string.
    edit.SetLength(-1);
    EXPECT_EQ(edit.GetLength(), 0);

    // A default string with no encoding still takes an appended unit.
    GString null;
    null += char16_t(u'z');
    EXPECT_EQ(UnitsOf(null), u"z");
}

TEST_F(GStringCharactersTest, InsertAndRemove)
{
    struct Case {
        int32_t at;
        const char16_t* expected;
    };
    // An insert position equal to the length appends, while a position past the end or a negative
    // one leaves the text unchanged.
    const Case units[] = {{10, u"abc"}, {3, u"abcx"}, {0, u"xabc"}, {1, u"axbc"}, {-1, u"abc"}};
    for (const Case& c : units) {
        GString text("abc");
        text.Insert(c.at, char16_t(u'x'));
        EXPECT_EQ(UnitsOf(text), c.expected) << c.at;
    }
    const GString inserted = EncodedString("\xE9\xE8", GWinAnsiEncoding::GetInstance());
    const Case strings[] = {{1, u"a\u00E9\u00E8bc"}, {3, u"abc\u00E9\u00E8"}, {4, u"abc"}, {-2, u"abc"}};
    for (const Case& c : strings) {
        GString text("abc");
        text.Insert(c.at, inserted);
        EXPECT_EQ(UnitsOf(text), c.expected) << c.at;
    }
    GString self("ab");
    // The inserted value is the string as it was before the edit: "a" + "ab" + "b" gives "aabb".
    self.Insert(1, self);
    EXPECT_EQ(UnitsOf(self), u"aabb");

    struct RemoveCase {
        int32_t at;
        int32_t count;
        const char16_t* expected;
    };
    // The count is clipped at the end (3, 10 leaves "abc"). A start at or past the length, a
    // negative start or a count of zero or less removes nothing.
    const RemoveCase removals[] = {
        {1, 2, u"ade"}, {0, 5, u""}, {4, 1, u"abcd"}, {3, 10, u"abc"}, {5, 1, u"abcde"},
        {6, 1, u"abcde"}, {-1, 2, u"abcde"}, {2, 0, u"abcde"}, {2, -3, u"abcde"},
    };
    for (const RemoveCase& c : removals) {
        GString text("abcde");
        text.Remove(c.at, c.count);
        EXPECT_EQ(UnitsOf(text), c.expected) << c.at << " " << c.count;
    }
}

TEST_F(GStringCharactersTest, Searches)
{
    const GString text("axaxa");
    EXPECT_EQ(text.FindFirst(u'x'), 1);
    EXPECT_EQ(text.FindFirst(u'x', 2), 3);
    EXPECT_EQ(text.FindFirst(u'x', 4), -1);
    EXPECT_EQ(text.FindFirst(u'q'), -1);
    // FindLast searches backward from the given index, inclusive: index 3 holds 'x', so it finds
    // 'a' at 2. A start of 100 is clamped to the last index, 4.
    EXPECT_EQ(text.FindLast(u'a', 3), 2);
    EXPECT_EQ(text.FindLast(u'a', 100), 4);
    EXPECT_EQ(text.FindLast(u'x', 0), -1);
    EXPECT_EQ(text.FindFirstNot(u'a'), 1);
    EXPECT_EQ(text.FindFirstNot(u'a', 4), -1);

    const char16_t set[] = {u'y', u'x'};
    const GString words("hello, wide world");
    const char16_t separators[] = {u' ', u','};
    // The set forms take an array of units and its count; a count of 0 matches nothing.
    EXPECT_EQ(text.FindFirst(set, 2, 0), 1);
    EXPECT_EQ(words.FindFirst(separators, 2, 0), 5);
    EXPECT_EQ(words.FindFirst(separators, 2, 7), 11);
    EXPECT_EQ(words.FindFirstNot(separators, 2, 5), 7);
    EXPECT_EQ(words.FindFirst(separators, 0, 0), -1);

    // An empty needle is found at 0 whatever the start index.
    EXPECT_EQ(text.Find(GString()), 0);
    EXPECT_EQ(text.Find(GString(""), 3), 0);
    EXPECT_EQ(text.Find(GString("xa")), 1);
    EXPECT_EQ(text.Find(GString("xa"), 2), 3);
    EXPECT_EQ(text.Find(GString("xa"), 4), -1);
    EXPECT_EQ(text.Find(GString("axaxab")), -1);
    // Units, not bytes: U+6100 is 00 61 in memory and must not match inside "a", "a".
    EXPECT_EQ(GString("aa").Find(UnicodeString(u"\u6100")), -1);
    // The WinAnsi text is converted before searching, so the accented letter is found at unit 3.
    EXPECT_EQ(EncodedString("caf\xE9", GWinAnsiEncoding::GetInstance()).Find(UnicodeString(u"\u00E9")), 3);
}

TEST_F(GStringCharactersTest, Substrings)
{
    struct Case {
        int32_t start;
        int32_t count;
        const char16_t* expected;
    };
    // A count of -1 runs to the end. A start equal to the length gives an empty string, and so
    // does any start past it or below 0. Counts past the end are clipped.
    const Case cases[] = {
        {2, -1, u"llo"}, {5, 3, u""}, {1, 0, u""}, {1, 3, u"ell"}, {3, 10, u"lo"},
        {0, 5, u"hello"}, {9, -1, u""}, {-1, 2, u""},
    };
    const GString text("hello");
    for (const Case& c : cases) {
        const GString part = text.GetSubstring(c.start, c.count);
        EXPECT_EQ(UnitsOf(part.GetEncodedBuffer()), c.expected) << c.start << " " << c.count;
        EXPECT_EQ(Name(part), "UnicodeEncoding");
    }
    // The new string is composed; the output form takes the bytes as they are.
    const GString decomposed = UnicodeString(u"xe\u0301y", false);
    // The returned substring is composed, so "e" plus the combining accent becomes one unit.
    EXPECT_EQ(UnitsOf(decomposed.GetSubstring(1, 2).GetEncodedBuffer()), u"\u00E9");
    GString out("old");
    // Unlike the returned form, the output form keeps the two units as they were.
    decomposed.GetSubstring(out, 1, 2);
    EXPECT_EQ(UnitsOf(out.GetEncodedBuffer()), u"e\u0301");
    EXPECT_EQ(Name(out), "UnicodeEncoding");
    GString self("abcdef");
    // Taking a substring of a string into itself works.
    self.GetSubstring(self, 2, 2);
    EXPECT_EQ(UnitsOf(self), u"cd");
}

TEST_F(GStringCharactersTest, ReplaceTexts)
{
    struct Case {
        const char* text;
        int32_t start;
        const char* old;
        const char* by;
        bool replaced;
        const char16_t* expected;
    };
    // Every non-overlapping match from the start index is replaced, left to right, and the
    // inserted text is not searched again. So "aaaa" with "aa" to "a" gives "aa", and "a" to "aa"
    // gives eight units. An empty old text, or no match at or after the start, returns false.
    const Case cases[] = {
        {"aaaa", 0, "aa", "a", true, u"aa"},
        {"aaaa", 0, "a", "aa", true, u"aaaaaaaa"},
        {"abcabc", 1, "abc", "x", true, u"abcx"},
        {"abcabc", 0, "abc", "", true, u""},
        {"abc", 0, "", "x", false, u"abc"},
        {"abc", 0, "d", "x", false, u"abc"},
        {"abc", 3, "c", "x", false, u"abc"},
        {"a.b.c", 0, ".", "::", true, u"a::b::c"},
    };
    for (const Case& c : cases) {
        GString text(c.text);
        EXPECT_EQ(text.Replace(c.start, GString(c.old), GString(c.by)), c.replaced) << c.text;
        EXPECT_EQ(UnitsOf(text), c.expected) << c.text;
    }
    // All three strings end up Unicode.
    GString text = EncodedString("caf\xE9", GWinAnsiEncoding::GetInstance());
    // The UTF-8 accented letter matches the WinAnsi one once both are converted.
    const GString old = EncodedString("\xC3\xA9", GUTF8Encoding::GetInstance());
    const GString by = EncodedString("e", GWinAnsiEncoding::GetInstance());
    EXPECT_TRUE(text.Replace(0, old, by));
    EXPECT_EQ(UnitsOf(text.GetEncodedBuffer()), u"cafe");
    EXPECT_EQ(Name(old), "UnicodeEncoding");
    EXPECT_EQ(Name(by), "UnicodeEncoding");
    // Text that converts to nothing replaces nothing.
    GString plain("abc");
    EXPECT_FALSE(plain.Replace(0, EncodedString("\xF0", GUTF8Encoding::GetInstance()), GString("x")));
    EXPECT_EQ(UnitsOf(plain), u"abc");
    GString self("ab");
    // Replacing a string's own value within itself replaces it whole.
    EXPECT_TRUE(self.Replace(0, self, GString("x")));
    EXPECT_EQ(UnitsOf(self), u"x");
}

TEST_F(GStringCharactersTest, ReplaceUnits)
{
    GString banana("banana");
    // A match counts as a replacement even when the new unit equals the old one.
    EXPECT_TRUE(banana.Replace(0, u'a', u'a'));
    EXPECT_EQ(UnitsOf(banana), u"banana");
    EXPECT_TRUE(banana.Replace(2, u'a', u'o'));
    EXPECT_EQ(UnitsOf(banana), u"banono");
    EXPECT_FALSE(banana.Replace(0, u'z', u'y'));
    // A start at the length finds nothing.
    EXPECT_FALSE(banana.Replace(6, u'o', u'y'));
    // A negative start searches from the beginning.
    EXPECT_TRUE(banana.Replace(-3, u'b', u'B'));
    EXPECT_EQ(UnitsOf(banana), u"Banono");
}

TEST_F(GStringCharactersTest, CaseFollowsTheCLibraryLocale)
{
    GString text = UnicodeString(u"stra\u00DFe \u00E9t\u00E9 Ab");
    std::setlocale(LC_ALL, "C");
    // Sharp s has no single-unit uppercase, so it stays as it is in every locale here.
    text.ToUpper();
    EXPECT_EQ(UnitsOf(text), u"STRA\u00DFE \u00E9T\u00E9 AB") << "only A to Z in the C locale";
    text.ToLower();
    EXPECT_EQ(UnitsOf(text), u"stra\u00DFe \u00E9t\u00E9 ab");

    // The accented letters change only under a UTF-8 C library locale, and the test stops if that
    // locale is not available.
    ASSERT_TRUE(std::setlocale(LC_ALL, "C.UTF-8"));
    text.ToUpper();
    EXPECT_EQ(UnitsOf(text), u"STRA\u00DFE \u00C9T\u00C9 AB");
    text.ToLower();
    EXPECT_EQ(UnitsOf(text), u"stra\u00DFe \u00E9t\u00E9 ab");
    // Restores the C locale so later tests see the default case rules.
    std::setlocale(LC_ALL, "C");

    GString winAnsi = EncodedString("Ab", GWinAnsiEncoding::GetInstance());
    winAnsi.ToLower();
    EXPECT_EQ(Name(winAnsi), "UnicodeEncoding");
    EXPECT_EQ(UnitsOf(winAnsi), u"ab");
    GString null;
    null.ToUpper();
    // An empty string with no encoding is left without one.
    EXPECT_TRUE(null.GetEncoding().IsNull()) << "nothing to do for an empty string";
}

}  // namespace
