// GString: construction, encodings, conversion, comparison, hashing and
// concatenation.
#include "GDictUtil.h"
#include "StringTestSupport.h"

namespace {

using GStringTest = StringsTest;

// Encoding name as text; "NULL" for a string that has no encoding.
std::string Name(const GString& text)
{
    return Text(text.GetEncodingName());
}

GEncoding* Unicode()
{
    return GUnicodeEncoding::GetInstance();
}

TEST_F(GStringTest, EmptyStringsReadAsEmptyTextEverywhere)
{
    EXPECT_TRUE(GString::cEmptyString.IsEmpty());
    EXPECT_EQ(Name(GString::cEmptyString), "NULL");
    EXPECT_TRUE(GString::cEmptyString.GetEncoding().IsNull());

    // A default string, like cEmptyString, has no encoding, yet GetBuffer still returns 1 for
    // every target, a null one included, and empties the output.
    const GString empty;
    EXPECT_EQ(Name(empty), "NULL");
    const GEncoding* targets[] = {
        GASCIIEncoding::GetInstance(), Unicode(), GUTF8Encoding::GetInstance(),
        GWinAnsiEncoding::GetInstance(), GPlatformEncoding::GetInstance(), nullptr,
    };
    for (const GEncoding* target : targets) {
        GBuffer out("old");
        EXPECT_EQ(empty.GetBuffer(out, target), 1);
        EXPECT_TRUE(out.IsEmpty());
    }
    // GetLength gives the string the Unicode encoding even though it is const; equality with
    // cEmptyString and the hash are unchanged by that.
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(Name(empty), "UnicodeEncoding") << "a character operation makes it Unicode";
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty, GString::cEmptyString);
    EXPECT_EQ(GString::cEmptyString.GetHash(), empty.GetHash());
}

TEST_F(GStringTest, ConstructionKeepsOrConvertsTheEncoding)
{
    const GString ascii("abc");
    EXPECT_EQ(Name(ascii), "ASCIIEncoding");
    EXPECT_EQ(Text(ascii.GetEncodedBuffer()), "abc");

    // Terminated text ends at the encoding's terminator: a zero unit in UTF-16.
    const char16_t units[] = u"ab\0cd";
    // The bytes of a UTF-16 literal are the input; reading stops at the zero unit, and a null
    // pointer on the next line reads as empty.
    const GString unicode(reinterpret_cast<const char*>(units), Unicode(), true);
    EXPECT_EQ(UnitsOf(unicode.GetEncodedBuffer()), u"ab");
    EXPECT_TRUE(GString(nullptr, Unicode(), true).IsEmpty());

    // true keeps the encoding; false turns the text into Unicode at once,
    // without composing it.
    const GString kept("e\xCC\x81", GUTF8Encoding::GetInstance(), true);
    EXPECT_EQ(Name(kept), "UTF-8Encoding");
    EXPECT_EQ(Text(kept.GetEncodedBuffer()), "e\xCC\x81");
    const GString converted("e\xCC\x81", GUTF8Encoding::GetInstance(), false);
    EXPECT_EQ(Name(converted), "UnicodeEncoding");
    EXPECT_EQ(UnitsOf(converted.GetEncodedBuffer()), u"e\u0301");

    // Unicode text made with true is composed.
    EXPECT_EQ(UnitsOf(UnicodeString(u"e\u0301", true).GetEncodedBuffer()), u"\u00E9");
    EXPECT_EQ(UnitsOf(UnicodeString(u"e\u0301", false).GetEncodedBuffer()), u"e\u0301");

    const unsigned char bytes[] = {0xE9, 0x41};
    // The count limits the input to one byte, so 0x41 is not read.
    const GString counted(bytes, 1, GWinAnsiEncoding::GetInstance(), true);
    EXPECT_EQ(BytesOf(counted.GetEncodedBuffer()), std::vector<unsigned char>{0xE9});
    GString set;
    // Set follows the constructors: true keeps MacRoman, false turns "q" into Unicode at once.
    set.Set(GBuffer("xyz"), GMacRomanEncoding::GetInstance(), true);
    EXPECT_EQ(Name(set), "MacRomanEncoding");
    set.Set("q", GASCIIEncoding::GetInstance(), false);
    EXPECT_EQ(Name(set), "UnicodeEncoding");
    EXPECT_EQ(UnitsOf(set.GetEncodedBuffer()), u"q");
}

TEST_F(GStringTest, CopiesShareTheEncodingAndKeepItAlive)
{
    GEncoding* winAnsi = GWinAnsiEncoding::GetInstance();
    const LONG before = winAnsi->GetRefCount();
    {
        const GString a = EncodedString("x", winAnsi);
        GString b(a);
        EXPECT_EQ(b.GetEncoding().Get(), winAnsi);
        EXPECT_EQ(winAnsi->GetRefCount(), before + 2);
        b.Clear();
        EXPECT_TRUE(b.IsEmpty());
        EXPECT_TRUE(b.GetEncoding().IsNull());
        EXPECT_EQ(winAnsi->GetRefCount(), before + 1);
    }
    EXPECT_EQ(winAnsi->GetRefCount(), before);

    const GString held = EncodedString("caf\xE9", winAnsi);
    // After SetInstance(nullptr), a string made earlier still converts, as it holds its own
    // reference to the encoding object.
    GWinAnsiEncoding::SetInstance(nullptr);
    EXPECT_EQ(UnitsOf(held), u"caf\u00E9");
}

TEST_F(GStringTest, GetBufferConvertsWithTheResultCode)
{
    // Result codes seen here: 1 for an exact conversion, 3 for WinAnsi to ASCII with '@' in place
    // of what does not fit, 2 for the ASCII-held byte 0x80 read into Unicode as '@', 4 for
    // malformed UTF-8.
    GBuffer out;
    const GString winAnsi = EncodedString("\xE9", GWinAnsiEncoding::GetInstance());
    EXPECT_EQ(winAnsi.GetBuffer(out, GWinAnsiEncoding::GetInstance()), 1);
    EXPECT_EQ(Text(out), "\xE9");
    EXPECT_EQ(winAnsi.GetBuffer(out, GUTF8Encoding::GetInstance()), 1);
    EXPECT_EQ(Text(out), "\xC3\xA9");
    // Two steps, exact then lossy.
    EXPECT_EQ(winAnsi.GetBuffer(out, GASCIIEncoding::GetInstance()), 3);
    EXPECT_EQ(Text(out), "@");

    EXPECT_EQ(GString("A\x80" "B").GetBuffer(out, Unicode()), 2);
    EXPECT_EQ(UnitsOf(out), u"A@B");

    // Unicode output is composed; Unicode text itself is handed out as it is.
    const GString decomposed("e\xCC\x81", GUTF8Encoding::GetInstance(), true);
    EXPECT_EQ(decomposed.GetBuffer(out, Unicode()), 1);
    EXPECT_EQ(UnitsOf(out), u"\u00E9");
    EXPECT_EQ(UnitsOf(UnicodeString(u"e\u0301", false).GetBuffer(Unicode())), u"e\u0301");

    EXPECT_EQ(EncodedString("\xC3\x28", GUTF8Encoding::GetInstance()).GetBuffer(out, Unicode()), 4);

    // The string's own bytes as the output.
    GString self = EncodedString("\xE9", GWinAnsiEncoding::GetInstance());
    // The output buffer is the string's own encoded buffer; the original byte is still read and
    // the converted units are left in it.
    GBuffer& own = const_cast<GBuffer&>(self.GetEncodedBuffer());
    EXPECT_EQ(self.GetBuffer(own, Unicode()), 1);
    EXPECT_EQ(UnitsOf(own), u"\u00E9");
}

TEST_F(GStringTest, EnsureUnicodeAndNormalizeChangeTheRepresentation)
{
    // EnsureUnicode is const yet changes the stored form: WinAnsi text turns into Unicode, UTF-8
    // text into composed Unicode, and a string with no encoding into an empty Unicode one.
    const GString winAnsi = EncodedString("caf\xE9", GWinAnsiEncoding::GetInstance());
    winAnsi.EnsureUnicode();
    EXPECT_EQ(Name(winAnsi), "UnicodeEncoding");
    EXPECT_EQ(UnitsOf(winAnsi.GetEncodedBuffer()), u"caf\u00E9");

    const GString utf8("e\xCC\x81", GUTF8Encoding::GetInstance(), true);
    utf8.EnsureUnicode();
    EXPECT_EQ(UnitsOf(utf8.GetEncodedBuffer()), u"\u00E9") << "composed";

    const GString null;
    null.EnsureUnicode();
    EXPECT_EQ(Name(null), "UnicodeEncoding");
    EXPECT_TRUE(null.IsEmpty());

    // Normalize(false) turns the UTF-8 text into Unicode without composing it, and Normalize(true)
    // then composes it; a string with no encoding keeps none.
    GString text("e\xCC\x81", GUTF8Encoding::GetInstance(), true);
    text.Normalize(true);
    EXPECT_EQ(Text(text.GetEncodedBuffer()), "e\xCC\x81") << "UTF-8 has no normal form of its own";
    text.Normalize(false);
    EXPECT_EQ(UnitsOf(text.GetEncodedBuffer()), u"e\u0301");
    text.Normalize(true);
    EXPECT_EQ(UnitsOf(text.GetEncodedBuffer()), u"\u00E9");

    GString stillNull;
    stillNull.Normalize(true);
    EXPECT_TRUE(stillNull.GetEncoding().IsNull());
}

TEST_F(GStringTest, AreCompatibleChecksOnlyTheBuiltInEncodings)
{
    // Malformed UTF-8 and a zero byte in UTF-8 fail, a byte above 0x7F fails ASCII, and the listed
    // single bytes fail WinAnsi, MacRoman and PDFDoc, while Unicode, Standard, MacExpert and the
    // Shift JIS pair accept theirs. Empty bytes pass; a null encoding fails.
    struct Case {
        std::string bytes;
        const GEncoding* encoding;
        bool compatible;
    };
    const Case cases[] = {
        {"\xC3\x28", GUTF8Encoding::GetInstance(), false},
        {"\xC3\xA9", GUTF8Encoding::GetInstance(), true},
        {std::string("a\0b", 3), GUTF8Encoding::GetInstance(), false},
        {"abc", GASCIIEncoding::GetInstance(), true},
        {"a\x80", GASCIIEncoding::GetInstance(), false},
        {"\x01", GWinAnsiEncoding::GetInstance(), false},
        {"\xE9", GWinAnsiEncoding::GetInstance(), true},
        {"\xB0", GMacRomanEncoding::GetInstance(), false},
        {"\x7F", GPDFDocEncoding::GetInstance(), false},
        {"\x01\x02\x03", Unicode(), true},
        {"\x01\x02\xFF", GStandardEncoding::GetInstance(), true},
        {"\x01\x02\xFF", GMacExpertEncoding::GetInstance(), true},
        {"\x81\x20", GShiftJISEncoding::GetInstance(), true},
        {"", GUTF8Encoding::GetInstance(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GString::AreCompatible(Bytes(std::vector<unsigned char>(c.bytes.begin(), c.bytes.end())), c.encoding),
                  c.compatible)
            << Text(c.encoding->GetASCIIDescription()) << " " << c.bytes;
    EXPECT_FALSE(GString::AreCompatible(GBuffer("a"), nullptr));
}

TEST_F(GStringTest, EqualityThroughUnicodeAcrossEncodings)
{
    // Mixed encodings compare as composed UTF-16, so decomposed Unicode text differs from the
    // composed forms while decomposed UTF-8 text equals them; equal strings hash alike, and a
    // Unicode string hashes like a GBuffer of its units.
    EXPECT_EQ(GString("abc"), UnicodeString(u"abc"));
    EXPECT_EQ(GString(""), GString());
    EXPECT_NE(GString("abc"), GString("abd"));
    EXPECT_NE(GString("ab"), GString("abc"));

    const GString winAnsi = EncodedString("\xE9", GWinAnsiEncoding::GetInstance());
    const GString unicode = UnicodeString(u"\u00E9");
    EXPECT_EQ(winAnsi, unicode);
    EXPECT_EQ(winAnsi.GetHash(), unicode.GetHash());
    EXPECT_EQ(Name(winAnsi), "WinAnsiEncoding") << "comparison keeps the representation";

    const GString decomposed = UnicodeString(u"e\u0301", false);
    EXPECT_NE(decomposed, winAnsi);
    EXPECT_NE(decomposed, unicode);
    const GString composed = UnicodeString(u"e\u0301", true);
    EXPECT_EQ(composed, winAnsi);
    EXPECT_EQ(composed.GetHash(), winAnsi.GetHash());

    // Text in other encodings is composed before it is compared.
    const GString utf8("e\xCC\x81", GUTF8Encoding::GetInstance(), true);
    EXPECT_EQ(utf8, winAnsi);
    EXPECT_EQ(utf8.GetHash(), winAnsi.GetHash());

    EXPECT_EQ(EncodedString("\xE9", GPlatformEncoding::GetInstance()), winAnsi);
    EXPECT_EQ(EncodedString("\x82\xA0", GShiftJISEncoding::GetInstance()), UnicodeString(u"\u3042"));
    EXPECT_EQ(UnicodeString(u"x").GetHash(), GBuffer(Units(u"x")).GetHash());
}

TEST_F(GStringTest, OrderIsThatOfUTF16BytesInMachineOrder)
{
    // Capitals sort before small letters, and a prefix before the longer text.
    EXPECT_LT(GString("A"), GString("B"));
    EXPECT_LT(GString("B"), GString("a"));
    EXPECT_LT(GString("ab"), GString("abc"));
    EXPECT_FALSE(GString("abc") < GString("abc"));

    // U+0100 is 00 01 in memory: its low byte sorts before "A" (41 00).
    const GString u0100 = UnicodeString(u"\u0100");
    EXPECT_LT(u0100, GString("A"));
    EXPECT_LT(UnicodeString(u"\u0101"), GString("a"));
    EXPECT_GT(GString("A"), u0100);
    EXPECT_TRUE(u0100 <= GString("A"));
    EXPECT_FALSE(u0100 >= GString("A"));
    EXPECT_TRUE(GString("A") <= UnicodeString(u"A"));
    EXPECT_TRUE(GString("A") >= UnicodeString(u"A"));

    // Same non-Unicode encoding, still through UTF-16: the WinAnsi byte 0x8C
    // is U+0152, which lies before "a" in memory although 0x8C > 0x61.
    const GString oe = EncodedString("\x8C", GWinAnsiEncoding::GetInstance());
    const GString a = EncodedString("a", GWinAnsiEncoding::GetInstance());
    EXPECT_LT(oe, a);
    EXPECT_TRUE(GString::IsLessThan(oe, a));

    // IsLessThan agrees with operator<, putting "Banana" first; IsLessThanIgnoreCase puts "apple"
    // first.
    EXPECT_TRUE(GString::IsLessThan(GString("Banana"), GString("apple")));
    EXPECT_FALSE(GString::IsLessThanIgnoreCase(GString("Banana"), GString("apple")));
    EXPECT_TRUE(GString::IsLessThanIgnoreCase(GString("apple"), GString("Banana")));
}

TEST_F(GStringTest, ConcatenationFollowsTheEncodings)
{
    // Rules seen here: an empty side takes the other's encoding, the same encoding appends bytes,
    // and two different encodings give Unicode.
    GString text;
    text += EncodedString("\xE9", GWinAnsiEncoding::GetInstance());
    EXPECT_EQ(Name(text), "WinAnsiEncoding") << "an empty string takes the other's encoding";

    text += GString();
    EXPECT_EQ(Name(text), "WinAnsiEncoding");
    text += EncodedString("t", GWinAnsiEncoding::GetInstance());
    EXPECT_EQ(Name(text), "WinAnsiEncoding") << "the same encoding: bytes appended";
    EXPECT_EQ(Text(text.GetEncodedBuffer()), "\xE9t");

    text += GString("!");
    EXPECT_EQ(Name(text), "UnicodeEncoding");
    EXPECT_EQ(UnitsOf(text.GetEncodedBuffer()), u"\u00E9t!");

    GString ascii("a");
    ascii += UnicodeString(u"\u3042");
    EXPECT_EQ(Name(ascii), "UnicodeEncoding");
    EXPECT_EQ(UnitsOf(ascii.GetEncodedBuffer()), u"a\u3042");

    // Two different non-Unicode encodings also give a Unicode result.
    GString mixed = EncodedString("\xE9", GWinAnsiEncoding::GetInstance());
    mixed += EncodedString("\xE3\x81\x82", GUTF8Encoding::GetInstance());
    EXPECT_EQ(UnitsOf(mixed.GetEncodedBuffer()), u"\u00E9\u3042");

    // The join is not composed.
    GString joined = UnicodeString(u"e");
    joined += GString("\xCC\x81", GUTF8Encoding::GetInstance(), true);
    EXPECT_EQ(UnitsOf(joined.GetEncodedBuffer()), u"e\u0301");

    GString twice("ab");
    // A string appended to itself doubles its own bytes and stays in its encoding.
    twice += twice;
    EXPECT_EQ(Text(twice.GetEncodedBuffer()), "abab");
    EXPECT_EQ(UnitsOf(GString("x") + UnicodeString(u"y") + GString("z")), u"xyz");
    // Joining two ASCII strings with + keeps ASCII.
    EXPECT_EQ(Name(GString("x") + GString("y")), "ASCIIEncoding");
}

}  // namespace

namespace {

TEST_F(GStringTest, DictionaryTextLineEndIsTheWindowsOne)
{
    // GetEOLString returns "\r\n" held in the ASCII encoding.
    const GString eol = GDictUtil::GetEOLString();
    EXPECT_EQ(Text(eol.GetEncodingName()), "ASCIIEncoding");
    EXPECT_EQ(Text(eol.GetEncodedBuffer()), "\r\n");
}

}  // namespace
