// Compiled string tables, the encoding words and language tags.
#include "GStringPoolSupport.h"
#include "StringPoolTestSupport.h"

namespace {

using GStringPoolSupportTest = StringPoolTest;

// Looks the id up only in the named language's table and returns the text as UTF-16 code units, so
// the tests compare units rather than bytes of some encoding.
std::u16string UnitsIn(const char* language, int32_t id)
{
    return UnitsOf(GStringPool::GetString(GString(language), id));
}

// Texts as a compiled table carries them: bytes of Windows code page 1252
// written as escapes. Expected code points from Python's cp1252 codec.
const GStringPoolDataStruct cWinAnsiTable[] = {
    {2000, "Gr\xFC\xDF" "e"},
    {-1, "\x80 \x8A\x9F\x99"},
    {-1, "na\xEFve caf\xE9"},
    {2010, "\x93quoted\x94 \x85"},
    {-1, "\xA9 \xB0" "C \xBD"},
};

// The five entries hold two explicit ids and three -1 entries, and the expected list shows the -1
// entries numbered 2001, 2002 and then 2011, each one after the id before it.
TEST_F(GStringPoolSupportTest, CompiledWinAnsiTableConvertsExactly)
{
    // The last argument false marks the texts as plain bytes, not hex; enUS is current, so the
    // id-only lookups below find these texts.
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", cWinAnsiTable, 5, false);
    const struct {
        int32_t id;
        std::u16string units;
    } expected[] = {
        {2000, u"\u0047\u0072\u00FC\u00DF\u0065"},
        {2001, u"\u20AC\u0020\u0160\u0178\u2122"},
        {2002, u"\u006E\u0061\u00EF\u0076\u0065\u0020\u0063\u0061\u0066\u00E9"},
        {2010, u"\u201C\u0071\u0075\u006F\u0074\u0065\u0064\u201D\u0020\u2026"},
        {2011, u"\u00A9\u0020\u00B0\u0043\u0020\u00BD"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        const GString& text = GStringPool::GetString(e.id);
        EXPECT_EQ(Text(text.GetEncodingName()), "WinAnsiEncoding") << "kept in its encoding";
        GBuffer units;
        // The test treats a return value of 1 as a conversion that lost nothing, so a text that
        // could not be mapped fully fails here as well as in the unit comparison.
        EXPECT_EQ(text.GetBuffer(units, GUnicodeEncoding::GetInstance()), 1) << "an exact conversion";
        EXPECT_EQ(UnitsOf(units), e.units);
    }
    // 2003 lies in the gap after 2000 to 2002: an explicit id starts a new run and never fills the
    // ids skipped before it.
    EXPECT_TRUE(GStringPool::GetString(2003).IsEmpty());
    // Only one language counts, so the code passed as a byte buffer matched the existing enUS
    // table instead of adding a second language.
    EXPECT_EQ(GStringPool::GetNumAvailableLanguages(), 1) << "the WinAnsi code found the ASCII table";
}

// A leading -1 starts at 0, each -1 takes the previous id plus one, and any explicit id, even 7
// after 40001, starts a new run.
TEST_F(GStringPoolSupportTest, MinusOneContinuesFromThePreviousId)
{
    const GStringPoolDataStruct table[] = {
        {-1, "zero"}, {1300, "Points"}, {-1, "Picas"}, {-1, "Inches"}, {40000, "x"}, {-1, "y"}, {7, "seven"},
    };
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", table, 7, false);
    const struct {
        int32_t id;
        const char* text;
    } expected[] = {
        {0, "zero"}, {1300, "Points"}, {1301, "Picas"}, {1302, "Inches"}, {40000, "x"}, {40001, "y"}, {7, "seven"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(Utf8(GStringPool::GetString(e.id)), e.text) << e.id;
    // Nothing follows "Inches" or "seven" with -1, so 1303 and 8 were never produced.
    EXPECT_TRUE(GStringPool::GetString(1303).IsEmpty());
    EXPECT_TRUE(GStringPool::GetString(8).IsEmpty());
}

// Registration never overwrites an id that already has text, whether from SetString or from an
// earlier compiled table; ids that are still free are added.
TEST_F(GStringPoolSupportTest, RegisteredTextsKeepWhatIsThere)
{
    // A text read from a string file before the compiled table arrives.
    GStringPool::GetTable(GString("deDE")).SetString(1301, GString("Pica (Datei)"), nullptr);
    const GStringPoolDataStruct first[] = {{1300, "Punkt"}, {-1, "Pica"}};
    const GStringPoolDataStruct second[] = {{1300, "Points again"}, {-1, "Picas again"}, {-1, "Zoll"}};
    GStringPoolSupport::AddStringPoolData(GBuffer("deDE"), "WinAnsiEncoding", first, 2, false);
    // The second table's 1300 and 1301 are ignored, but its -1 numbering still runs on, so "Zoll"
    // lands at 1302.
    GStringPoolSupport::AddStringPoolData(GBuffer("deDE"), "WinAnsiEncoding", second, 3, false);
    EXPECT_EQ(Utf8(GStringPool::GetString(GString("deDE"), 1300)), "Punkt");
    EXPECT_EQ(Utf8(GStringPool::GetString(GString("deDE"), 1301)), "Pica (Datei)");
    EXPECT_EQ(Utf8(GStringPool::GetString(GString("deDE"), 1302)), "Zoll");
    // The id-only lookup uses the current language, still enUS, so the German texts stay out of
    // reach.
    EXPECT_TRUE(GStringPool::GetString(1300).IsEmpty()) << "German is not current";
}

// Each lone \n, \r\n or lone \r becomes \r\n, and "\n\r" counts as two line ends, which gives two
// pairs.
TEST_F(GStringPoolSupportTest, LineEndsBecomeThePlatformsAndNullTextIsEmpty)
{
    const GStringPoolDataStruct table[] = {
        {1, "a\nb"}, {2, "a\r\nb"}, {3, "a\rb"}, {4, "a\n\rb"}, {5, nullptr}, {6, ""},
    };
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", table, 6, false);
    EXPECT_EQ(Utf8(GStringPool::GetString(1)), "a\r\nb");
    EXPECT_EQ(Utf8(GStringPool::GetString(2)), "a\r\nb");
    EXPECT_EQ(Utf8(GStringPool::GetString(3)), "a\r\nb");
    EXPECT_EQ(Utf8(GStringPool::GetString(4)), "a\r\n\r\nb");
    GString out;
    // A null text pointer stores an empty text, so the two-argument GetString reports the id as
    // found (true) rather than missing.
    EXPECT_TRUE(GStringPool::GetString(5, out)) << "an entry without text is an empty text";
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_TRUE(GStringPool::GetString(6, out));
}

TEST_F(GStringPoolSupportTest, CountLimitsTheEntriesRead)
{
    const GStringPoolDataStruct table[] = {{1, "one"}, {2, "two"}, {3, "three"}};
    // With a count of 2 only the first two entries are read, so id 3 never exists.
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", table, 2, false);
    EXPECT_EQ(Utf8(GStringPool::GetString(1)), "one");
    EXPECT_TRUE(GStringPool::GetString(3).IsEmpty());
    // A count of 0 or a null table adds nothing and leaves the earlier entries in place.
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", table, 0, false);
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", nullptr, 5, false);
    EXPECT_EQ(Utf8(GStringPool::GetString(2)), "two");
}

// With the hex flag each text is read as digit pairs, one byte per pair in the table's encoding,
// and both upper- and lower-case digits are accepted.
TEST_F(GStringPoolSupportTest, HexTablesDecodeTheirDigitPairs)
{
    const GStringPoolDataStruct table[] = {
        {3000, "414243"},
        {-1, "4772FCDF65"},          // WinAnsi "Gr\xFC\xDF" "e"
        {-1, "615c6e62"},            // backslash n: the platform line end
        {-1, "615c7462"},            // backslash t: a tab
        {-1, "0a0d"},                // line ends given as bytes stay as they are
        {-1, ""},
    };
    // Escapes are handled after the pairs are decoded, so the bytes backslash and n become the
    // platform line end, while raw 0a 0d bytes stay as they are, unlike plain texts in the
    // line-end test.
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", table, 6, true);
    EXPECT_EQ(UnitsIn("enUS", 3000), u"ABC");
    EXPECT_EQ(UnitsIn("enUS", 3001), u"Gr\u00FC\u00DFe");
    EXPECT_EQ(UnitsIn("enUS", 3002), u"a\r\nb");
    EXPECT_EQ(UnitsIn("enUS", 3003), u"a\tb");
    EXPECT_EQ(UnitsIn("enUS", 3004), u"\n\r");
    GString out;
    EXPECT_TRUE(GStringPool::GetString(3005, out));
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(GStringPoolSupportTest, OtherLanguagesAndEncodings)
{
    // A Mac Roman table: 0x8A is a-diaeresis there.
    const GStringPoolDataStruct mac[] = {{10, "M\x8A" "dchen"}};
    GStringPoolSupport::AddStringPoolData(GBuffer("deDE"), "MacRomanEncoding", mac, 1, false);
    EXPECT_EQ(UnitsIn("deDE", 10), u"M\u00E4dchen");
    // The stored text keeps MacRoman as its encoding name, and conversion to UTF-16 happens only
    // when it is read.
    EXPECT_EQ(Text(GStringPool::GetString(GString("deDE"), 10).GetEncodingName()), "MacRomanEncoding");

    const GStringPoolDataStruct utf8[] = {{11, "\xE6\x97\xA5\xE6\x9C\xAC"}};
    GStringPoolSupport::AddStringPoolData(GBuffer("jaJA"), "UTF8Encoding", utf8, 1, false);
    EXPECT_EQ(UnitsIn("jaJA", 11), u"\u65E5\u672C");

    // An encoding word nobody knows gives texts without encoding, under a code
    // without encoding: nothing that reads as "enUS" gains texts.
    const GStringPoolDataStruct unknown[] = {{12, "lost"}};
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "Bogus", unknown, 1, false);
    EXPECT_TRUE(GStringPool::GetString(12).IsEmpty());
    EXPECT_TRUE(GStringPool::GetString(GString("enUS"), 12).IsEmpty());
}

// GetEncoding needs the word exactly as listed: another case, a trailing space or a near spelling
// gives null, and the five known words map to singleton instances.
TEST_F(GStringPoolSupportTest, EncodingWords)
{
    const struct {
        const char* word;
        GEncoding* encoding;
    } cases[] = {
        {"WinAnsiEncoding", GWinAnsiEncoding::GetInstance()},
        {"MacRomanEncoding", GMacRomanEncoding::GetInstance()},
        {"UnicodeEncoding", GUnicodeEncoding::GetInstance()},
        {"ShiftJISEncoding", GShiftJISEncoding::GetInstance()},
        {"UTF8Encoding", GUTF8Encoding::GetInstance()},
        {"UTF-8Encoding", nullptr},
        {"winansiencoding", nullptr},
        {"WinAnsiEncoding ", nullptr},
        {"ASCIIEncoding", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GStringPoolSupport::GetEncoding(GBuffer(c.word)), c.encoding) << c.word;
    // Without this check the ShiftJIS row could pass by comparing null with null.
    EXPECT_NE(GShiftJISEncoding::GetInstance(), nullptr);
}

// zhCN and zhTW map to script tags; other codes get a hyphen after their first two characters, so
// "en" becomes "en-", and a one-character code comes back unchanged.
TEST_F(GStringPoolSupportTest, LanguageTags)
{
    const struct {
        const char* code;
        const char* tag;
    } cases[] = {
        {"zhCN", "zh-Hans"}, {"zhTW", "zh-Hant"}, {"enUS", "en-US"}, {"deDE", "de-DE"},
        {"jaJA", "ja-JA"},   {"en", "en-"},       {"e", "e"},         {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(GStringPoolSupport::ToIETF(GString(c.code))), c.tag) << c.code;
}

}  // namespace
