// Localisable messages: rendering with every argument kind and the English
// fallback, joining, equality, hashing and the text form.
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>

#include "GLngString.h"
#include "GPathName.h"
#include "GStringPoolSupport.h"
#include "StringPoolTestSupport.h"

// Failures show a message as its text form, in UTF-8.
void PrintTo(const GLngString& message, std::ostream* out)
{
    // gtest uses this overload to print a GLngString in a failed expectation.
    GString form;
    GLngString::ToString(message, form);
    *out << Text(form.GetBuffer(GUTF8Encoding::GetInstance()));
}

namespace {

// Widens each char to one UTF-16 unit; it is used for digit strings, where that mapping is exact.
std::u16string ASCII(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Pool tables per language; the counts passed in SetUp must equal their lengths. Id 103 exists
// only in English, 200 only in Neutral, and French holds only 102, which sets up the fallback
// cases. 104 holds one placeholder per argument kind, and 105 puts %2 before %1.
const GStringPoolDataStruct cEnglish[] = {
    {100, "File %1 has %2 pages"},
    {101, "Error: %1"},
    {102, "yes"},
    {103, "only English"},
    {104, "%1|%2|%3|%4|%5|%6"},
    {105, "[%2 before %1]"},
    {40010, "File or directory not found or incomplete path name: %1"},
};
const GStringPoolDataStruct cGerman[] = {
    {100, "Datei %1 hat %2 Seiten"},
    {101, "Fehler: %1"},
    {102, "ja"},
    {104, "%1|%2|%3|%4|%5|%6"},
    {105, "[%2 vor %1]"},
};
const GStringPoolDataStruct cNeutral[] = {{200, "neutral only"}};
const GStringPoolDataStruct cFrench[] = {{102, "oui"}};

class GLngStringTest : public StringPoolTest {
protected:
    void SetUp() override
    {
        StringPoolTest::SetUp();
        GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", cEnglish, 7, false);
        GStringPoolSupport::AddStringPoolData(GBuffer("deDE"), "WinAnsiEncoding", cGerman, 5, false);
        GStringPoolSupport::AddStringPoolData(GBuffer("Neutral"), "WinAnsiEncoding", cNeutral, 1, false);
        GStringPoolSupport::AddStringPoolData(GBuffer("frFR"), "WinAnsiEncoding", cFrench, 1, false);
    }

    // Renders in the string pool's current language.
    static std::string Render(const GLngString& message) { return Utf8(message.GetReadableString()); }

    // The text form as UTF-16 units, the units its lengths count.
    static std::u16string Form(const GLngString& message)
    {
        GString text;
        GLngString::ToString(message, text);
        return UnitsOf(text);
    }

    static std::unique_ptr<GLngString> Parse(const std::u16string& text)
    {
        return std::unique_ptr<GLngString>(GLngString::FromString(UnicodeString(text)));
    }

    // The text in WinAnsi bytes, which the tests expect as "Grüße" in Unicode. The literal is
    // split so that "e" is not read as part of the \xDF hex escape.
    static GString Gruesse() { return EncodedString("Gr\xFC\xDF" "e", GWinAnsiEncoding::GetInstance()); }

    static GLngString Nested(int32_t id, const char* argument)
    {
        // A message of one id with one plain string argument, which fills its %1.
        GLngString message(id);
        message.AddString(GString(argument));
        return message;
    }

    // One argument of every kind.
    static GLngString AllKinds(double points)
    {
        // The six arguments fill %1 to %6 of message 104 in the order they are added.
        GLngString message(104);
        message.AddStringID(102);
        message.AddInt32(-42);
        message.AddString(Gruesse());
        message.AddLngString(Nested(101, "x"));
        message.AddMeasurement(points);
        message.AddPathName(GPathName("C:/Users/a b/x.pdf"));
        return message;
    }
};

TEST_F(GLngStringTest, PlainTextRendersAsItselfInEveryLanguage)
{
    // A message built from plain text renders as that text in any language, unknown ones and
    // Neutral included.
    const GLngString plain(GString("plain %1 text"));
    for (const char* language : {"enUS", "deDE", "frFR", "xxXX", "Neutral"}) {
        GString out("stale");
        // The language form returns true and replaces the "stale" content.
        EXPECT_TRUE(plain.GetReadableString(GString(language), out)) << language;
        EXPECT_EQ(Utf8(out), "plain %1 text") << "placeholders without arguments stay";
    }
    EXPECT_EQ(Render(GLngString()), "");
}

TEST_F(GLngStringTest, EveryArgumentKindRendersInTheRenderingLanguage)
{
    // Measurements render with " pt" after up to six significant digits, so 72.123456 gives
    // 72.1235 and 0.0 gives 0. A nested message renders in the same language as the message that
    // holds it.
    const struct {
        const char* language;
        double points;
        const char* expected;
    } cases[] = {
        {"enUS", 12.5, "yes|-42|Gr\u00FC\u00DFe|Error: x|12.5 pt|C:/Users/a b/x.pdf"},
        {"deDE", 12.5, "ja|-42|Gr\u00FC\u00DFe|Fehler: x|12.5 pt|C:/Users/a b/x.pdf"},
        {"enUS", 72.123456, "yes|-42|Gr\u00FC\u00DFe|Error: x|72.1235 pt|C:/Users/a b/x.pdf"},
        {"enUS", 0.0, "yes|-42|Gr\u00FC\u00DFe|Error: x|0 pt|C:/Users/a b/x.pdf"},
        {"deDE", -3.25, "ja|-42|Gr\u00FC\u00DFe|Fehler: x|-3.25 pt|C:/Users/a b/x.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(GStringPool::SetLanguage(GString(c.language)));
        const GLngString message = AllKinds(c.points);
        EXPECT_EQ(Render(message), c.expected);
        GString out;
        // Naming the language explicitly gives the same text as the current-language form.
        EXPECT_TRUE(message.GetReadableString(GString(c.language), out));
        EXPECT_EQ(Utf8(out), c.expected);
    }
}

TEST_F(GLngStringTest, PathArgumentsShowTheirCrossPlatformText)
{
    GLngString missing(40010);
    // The "./" segment is dropped from the rendered path, while the non-ASCII letter is kept.
    missing.AddPathName(GPathName(UnicodeString(u"C:/Programme/./\u00C4rger/a.lng")));
    EXPECT_EQ(Render(missing), "File or directory not found or incomplete path name: C:/Programme/\u00C4rger/a.lng");
}

TEST_F(GLngStringTest, ArgumentsFillTheirNumberedPlaceholders)
{
    // Arguments are numbered in the order added and fill their placeholders wherever these stand
    // in the text.
    GLngString message(105);
    message.AddInt32(1);
    message.AddInt32(2);
    EXPECT_EQ(Render(message), "[2 before 1]");
    ASSERT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    EXPECT_EQ(Render(message), "[2 vor 1]");
}

TEST_F(GLngStringTest, FallbackToEnglish)
{
    // Message 100 with its two arguments; the other ids are rendered without arguments.
    const GLngString file = [] {
        GLngString m(100);
        m.AddString(GString("a.pdf"));
        m.AddInt32(3);
        return m;
    }();
    // A text missing in the current language falls back to English with the same arguments. An id
    // found only in Neutral, or in no table, renders empty.
    const struct {
        const char* current;
        int32_t id;
        const char* expected;
    } cases[] = {
        {"deDE", 100, "Datei a.pdf hat 3 Seiten"},
        {"frFR", 100, "File a.pdf has 3 pages"},  // no French text for 100
        {"enUS", 100, "File a.pdf has 3 pages"},
        {"deDE", 103, "only English"},
        {"frFR", 102, "oui"},
        {"deDE", 200, ""},  // only in "Neutral"
        {"enUS", 200, ""},
        {"deDE", 999, ""},  // in no table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " " + std::to_string(c.id));
        ASSERT_TRUE(GStringPool::SetLanguage(GString(c.current)));
        GLngString message(c.id);
        if (c.id == 100)
            message = file;
        EXPECT_EQ(Render(message), c.expected);
    }

    // The language form reports what the fallback hides.
    GString out("stale");
    // Naming the language does not fall back: it returns false and empties the output, and an
    // unknown language does the same.
    EXPECT_FALSE(file.GetReadableString(GString("frFR"), out));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_FALSE(GLngString(200).GetReadableString(GString("enUS"), out));
    EXPECT_FALSE(file.GetReadableString(GString("xxXX"), out));
}

TEST_F(GLngStringTest, StringIdArgumentMissingInTheLanguageRendersEmpty)
{
    ASSERT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    GLngString message(100);
    message.AddStringID(103);  // English only
    message.AddInt32(3);
    // A string-id argument missing in German renders empty while the rest stays German, hence the
    // two blanks.
    EXPECT_EQ(Render(message), "Datei  hat 3 Seiten");
}

TEST_F(GLngStringTest, NestedFailureRendersTheWholeMessageInEnglish)
{
    ASSERT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    GLngString message(101);
    message.AddLngString(GLngString(103));  // English only
    // A nested message lacking German text turns the whole message English.
    EXPECT_EQ(Render(message), "Error: only English");
    GString out("stale");
    EXPECT_FALSE(message.GetReadableString(GString("deDE"), out));
    EXPECT_TRUE(out.IsEmpty());

    GLngString inner(101);
    inner.AddLngString(Nested(101, "tief"));
    GLngString outer(101);
    outer.AddLngString(inner);
    // When every level has German text, all three levels render in German.
    EXPECT_EQ(Render(outer), "Fehler: Fehler: Fehler: tief");
}

TEST_F(GLngStringTest, Joining)
{
    const GLngString a = Nested(101, "a");
    const GLngString b = Nested(100, "b");
    const GLngString empty;

    // Joining with an empty message gives the other side unchanged.
    GLngString joined = empty + b;
    EXPECT_EQ(joined, b);
    joined = a + empty;
    EXPECT_EQ(joined, a);
    // Two empty plain texts join to an empty rendering.
    EXPECT_EQ(Render(GLngString(GString()) + GLngString(GString())), "");

    joined = a + b;
    EXPECT_FALSE(joined.IsTranslatable());
    // A join is not translatable, and its base id is the first part's id.
    EXPECT_EQ(joined.GetBaseStringID(), 101);
    // Each part keeps its own arguments: b has only one, so its %2 stays as written.
    EXPECT_EQ(Render(joined), "Error: aFile b has %2 pages");
    ASSERT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    EXPECT_EQ(Render(joined), "Fehler: aDatei b hat %2 Seiten") << "each part in the language shown";

    // Joining a message to itself doubles it.
    GLngString twice = a;
    // The right operand is the left one itself, and the result must still equal a + a.
    twice += twice;
    EXPECT_EQ(Render(twice), "Fehler: aFehler: a");
    EXPECT_EQ(twice, a + a);

    // The location form of exceptions: a plain text part between two messages.
    GLngString full(GString("C:\\a.pdf"));
    full += GLngString(GString(": "));
    full += GLngString(103);
    EXPECT_EQ(Render(full), "C:\\a.pdf: only English") << "the failing part takes all into English";
}

TEST_F(GLngStringTest, EmptinessAndBaseStringId)
{
    // IsEmpty looks only at the id or text; arguments do not count.
    EXPECT_TRUE(GLngString().IsEmpty());
    GLngString withArgument;
    withArgument.AddInt32(1);
    EXPECT_TRUE(withArgument.IsEmpty()) << "arguments do not count";
    EXPECT_FALSE(GLngString(GString("t")).IsEmpty());
    EXPECT_FALSE(GLngString(5).IsEmpty());
    EXPECT_TRUE(GLngString(5).IsTranslatable());
    EXPECT_FALSE(GLngString(GString("t")).IsTranslatable());

    // The base id comes from the first argument, in the order added, that is a string id or a
    // nested message with a base id. Here the nested plain message is skipped, and 44 comes before
    // 55.
    GLngString nestedFirst(GString("%1%2"));
    nestedFirst.AddInt32(7);
    nestedFirst.AddLngString(GLngString(GString("no id")));
    nestedFirst.AddLngString(Nested(44, "x"));
    nestedFirst.AddStringID(55);
    EXPECT_EQ(nestedFirst.GetBaseStringID(), 44);
    // Here the string id 55 comes first, so it wins over the nested 44.
    GLngString idFirst(GString("%1"));
    idFirst.AddStringID(55);
    idFirst.AddLngString(GLngString(44));
    EXPECT_EQ(idFirst.GetBaseStringID(), 55);
    // No id anywhere gives 0, and a message's own id is its base id.
    EXPECT_EQ(withArgument.GetBaseStringID(), 0);
    EXPECT_EQ(GLngString(9).GetBaseStringID(), 9);
}

TEST_F(GLngStringTest, EqualityAndHash)
{
    // Equality compares the kinds, counts and values of the arguments. Texts compare by content
    // whatever their encoding, paths ignore case and "./" segments, and measurements compare
    // exactly.
    const GLngString base = AllKinds(12.5);
    GLngString differentMeasurement = AllKinds(12.25);
    GLngString differentKind(104);
    // The same value, 102, but as an integer rather than a string id.
    differentKind.AddInt32(102);  // an integer where base has a string id
    GLngString fewer(104);
    fewer.AddStringID(102);
    GLngString differentText = base;
    // differentText and otherPath each carry one extra argument beyond base's six.
    differentText.AddString(GString("extra"));
    GLngString otherEncoding(104);  // the same texts in other encodings
    otherEncoding.AddStringID(102);
    otherEncoding.AddInt32(-42);
    otherEncoding.AddString(UnicodeString(u"Gr\u00FC\u00DFe"));
    otherEncoding.AddLngString(Nested(101, "x"));
    otherEncoding.AddMeasurement(12.5);
    otherEncoding.AddPathName(GPathName(UnicodeString(u"c:/USERS/A B/./X.PDF")));  // paths ignore case
    GLngString otherPath = AllKinds(12.5);
    otherPath.AddPathName(GPathName("C:/b"));

    EXPECT_EQ(base, GLngString(base));
    EXPECT_EQ(base, otherEncoding);
    EXPECT_EQ(base.GetHash(), otherEncoding.GetHash());
    EXPECT_EQ(base.GetHash(), GLngString(base).GetHash());
    for (const GLngString* other : {&differentMeasurement, &differentKind, &fewer, &differentText, &otherPath}) {
        EXPECT_NE(base, *other);
        EXPECT_FALSE(base == *other);
    }
    EXPECT_NE(GLngString(1), GLngString(2));
    EXPECT_NE(GLngString(GString("a")), GLngString(GString("b")));
    EXPECT_NE(Nested(1, "a"), Nested(1, "b"));

    // Sums with 32-bit wrap-around; expected values computed apart from this
    // code (the text's hash over its UTF-16 bytes, and the measurement's
    // scaled bit pattern with its halves folded).
    GLngString hashed(GString("ab"));
    hashed.AddInt32(3);
    hashed.AddMeasurement(1.0);
    EXPECT_EQ(hashed.GetHash(), 0x76CE45E1u);
    GLngString id(7);
    id.AddStringID(5);
    // With no text, the hash sums the ids: 7 for the message and 5 for the string-id argument give
    // 12.
    EXPECT_EQ(id.GetHash(), 12u);
    GLngString zero = id;
    zero.AddMeasurement(0.0);
    EXPECT_EQ(zero.GetHash(), id.GetHash()) << "a measurement of 0 adds nothing";
    // Equality still sees the extra zero argument that the hash ignores.
    EXPECT_NE(zero, id);
    GLngString scaled(7);
    scaled.AddMeasurement(12.5);
    EXPECT_EQ(scaled.GetHash(), 7u + 0x84243A5Au);
    GLngString negative(7);
    negative.AddMeasurement(-3.25);
    EXPECT_EQ(negative.GetHash(), 7u + 0x9ED6FC30u);
    GLngString nested{GString()};
    nested.AddLngString(hashed);
    // An empty outer text adds nothing, so the hash equals that of the only nested message.
    EXPECT_EQ(nested.GetHash(), hashed.GetHash());
}

TEST_F(GLngStringTest, CopiesAreDeep)
{
    // Copies made by construction and by assignment must keep their arguments after the original
    // is reassigned.
    GLngString original = AllKinds(1.0);
    GLngString copy(original);
    GLngString assigned;
    assigned = original;
    original = GLngString(1);
    ASSERT_TRUE(GStringPool::SetLanguage(GString("enUS")));
    EXPECT_EQ(Render(copy), "yes|-42|Gr\u00FC\u00DFe|Error: x|1 pt|C:/Users/a b/x.pdf");
    EXPECT_EQ(copy, assigned);
    // Self-assignment leaves the message unchanged.
    assigned = assigned;
    EXPECT_EQ(copy, assigned);

    // Assigning a message a join that holds copies of itself.
    GLngString outer(GString("%1"));
    outer.AddLngString(Nested(101, "inner"));
    // The right side is built from outer before outer is overwritten, and each half keeps its
    // nested argument.
    outer = outer + outer;
    EXPECT_EQ(Render(outer), "Error: innerError: inner");
}

TEST_F(GLngStringTest, TextFormAsWritten)
{
    // A form starts with s and the id, or with S, the text's length in UTF-16 units and the text.
    // Then come the argument count and each argument as a letter and its value: i an integer, s a
    // string id, S a length and text, l the length and form of a nested message, m a number, p a
    // length and path.
    GLngString withInteger(40010);
    withInteger.AddInt32(7);
    GLngString many(5);
    many.AddStringID(102);
    many.AddString(GString("a b"));
    many.AddLngString(Nested(101, "x"));
    many.AddMeasurement(12.5);
    GLngString withPath(40010);
    withPath.AddPathName(GPathName("C:/a"));
    GLngString unicode(Gruesse());
    unicode.AddString(UnicodeString(u"\U0001F600!"));
    GLngString precise(1);
    precise.AddMeasurement(0.1234567891);
    precise.AddMeasurement(-2.0);
    GLngString emptyText(GString(""));
    emptyText.AddString(GString(""));
    // In "l 13", 13 is the length of "s 101 1 S 1 x". The emoji takes two units, so "S 3" covers
    // it and "!". A measurement keeps nine significant digits, so 0.1234567891 gives 0.123456789.
    // An empty text leaves two blanks between its length 0 and what follows.
    const struct {
        const GLngString* message;
        std::u16string form;
    } cases[] = {
        {&withInteger, u"s 40010 1 i 7"},
        {&withPath, u"s 40010 1 p 4 C:/a"},
        {&many, u"s 5 4 s 102 S 3 a b l 13 s 101 1 S 1 x m 12.5"},
        {&unicode, u"S 5 Gr\u00FC\u00DFe 1 S 3 \U0001F600!"},  // lengths in UTF-16 units
        {&precise, u"s 1 2 m 0.123456789 m -2"},
        {&emptyText, u"S 0  1 S 0 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Form(*c.message), c.form);
    // A message without arguments ends with the count 0.
    EXPECT_EQ(Form(GLngString(GString("hello"))), u"S 5 hello 0");
}

TEST_F(GLngStringTest, TextFormReadsBackEqual)
{
    // The set covers joins, the int32 bounds, a negative id and string id, tiny and large
    // measurements, texts with blanks or shaped like a form, and an empty last argument.
    GLngString joined = Nested(101, "a") + Nested(100, "b");
    joined += AllKinds(3.5);
    GLngString negative(-17);
    negative.AddInt32(INT32_MIN);
    negative.AddInt32(INT32_MAX);
    negative.AddStringID(-1);
    negative.AddMeasurement(-0.000001);
    negative.AddMeasurement(123456789.125);
    GLngString blanks(GString("  two  blanks  "));
    blanks.AddString(GString(" "));
    blanks.AddString(GString(""));
    blanks.AddString(GString("s 1 0"));
    blanks.AddString(UnicodeString(u"\u65E5\u672C \U0001F600"));
    GLngString emptyLast(3);
    emptyLast.AddString(GString(""));
    const GLngString messages[] = {
        GLngString(),           GLngString(1),   GLngString(GString("plain")), AllKinds(12.5), AllKinds(0.0),
        Nested(101, "x"),       joined,          negative,                     blanks,         emptyLast,
        joined + joined + blanks,
    };
    for (const GLngString& message : messages) {
        const std::u16string form = Form(message);
        SCOPED_TRACE(Text(UnicodeString(form).GetBuffer(GUTF8Encoding::GetInstance())));
        GString text;
        GLngString::ToString(message, text);
        std::unique_ptr<GLngString> back(GLngString::FromString(text));
        // Reading the form back gives an equal message with the same hash, form and rendering.
        EXPECT_EQ(*back, message);
        EXPECT_EQ(back->GetHash(), message.GetHash());
        EXPECT_EQ(Form(*back), form);
        EXPECT_EQ(Render(*back), Render(message));
    }
}

// Texts held as their units stand, composed or not, in every place a message
// keeps text: its own plain text, a string, a path and a nested message, each
// followed by arguments that are read only when the counts before them hold.
TEST_F(GLngStringTest, TextFormReadsBackEveryTextThroughEveryArgumentKind)
{
    const struct {
        const char* name;
        std::u16string units;
        bool validScalars;  // UTF-8 can carry it
    } texts[] = {
        {"decomposed Latin", u"e\u0301", true},
        {"decomposed words", u"Cafe\u0301 A\u030A\u0323 o\u0308", true},
        {"Hangul jamo", u"\u1100\u1161", true},
        {"Hangul jamo syllables", u"\u1112\u1161\u11AB\u1100\u1173\u11AF", true},
        {"a mark after a blank", u" \u0301x", true},
        {"marks out of order", u"a\u0301\u0316", true},
        {"composed", u"\u00E9\u00C5\uAC00", true},
        {"emoji", u"\U0001F600!", true},
        {"lone high surrogate", u"a\xD83D", false},
        {"lone low surrogate", u"\xDE00z", false},
        {"byte-order mark", u"\uFEFFx", true},
        {"quotes", u"\"q\" 'r'", true},
        {"CR LF", u"one\r\ntwo", true},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        const GString text = UnicodeString(t.units, false);
        ASSERT_EQ(UnitsOf(text), t.units) << "the text keeps its units";
        GLngString nested(text);
        nested.AddString(text);
        GLngString plain(text);
        plain.AddString(text);
        plain.AddPathName(GPathName(UnicodeString(u"C:/d/") + text));
        plain.AddLngString(nested);
        plain.AddInt32(7);
        plain.AddMeasurement(12.5);
        plain.AddStringID(102);
        plain.AddString(text);
        GLngString withID(104);
        withID.AddLngString(plain);
        withID.AddString(text);
        withID.AddInt32(-3);
        for (const GLngString* message : {&plain, &withID}) {
            GString form;
            GLngString::ToString(*message, form);
            std::unique_ptr<GLngString> back(GLngString::FromString(form));
            EXPECT_EQ(*back, *message);
            EXPECT_EQ(back->GetHash(), message->GetHash());
            EXPECT_EQ(Form(*back), Form(*message));
            EXPECT_EQ(Render(*back), Render(*message));
            // Lone surrogates have no UTF-8 form, so the stored round trip is checked only for the
            // other texts.
            if (!t.validScalars)
                continue;
            // Kept as UTF-8 (a file) and read back from there.
            const GString stored(form.GetBuffer(GUTF8Encoding::GetInstance()), GUTF8Encoding::GetInstance(), true);
            std::unique_ptr<GLngString> fromStore(GLngString::FromString(stored));
            EXPECT_EQ(*fromStore, *message);
        }
    }
}

TEST_F(GLngStringTest, OtherHeadLettersReadAsEmptyMessages)
{
    // Any head other than s or S with a number reads as an empty message equal to the default, and
    // so do a leading blank and a bare S.
    for (const char16_t* text : {u"", u"x 5 0", u"i 5 0", u"l 5 s 1 0 0", u"m 1.5 0", u"p 1 a 0", u" s 5 0", u"S"}) {
        SCOPED_TRACE(Text(UnicodeString(text).GetBuffer(GUTF8Encoding::GetInstance())));
        const auto message = Parse(text);
        EXPECT_TRUE(message->IsEmpty());
        EXPECT_EQ(*message, GLngString());
    }
}

// Input the writer never makes: what each reads as, and that reading ends.
TEST_F(GLngStringTest, MalformedTextFormsAreReadSafely)
{
    // A negative argument count reads no arguments, even when arguments follow. An id beyond int32
    // is cut to 2147483647. A nested length is cut to the units left, so "l 999" becomes "l 9". A
    // nested "S" reads as an empty message, written back as "S 0  0" of length 6.
    const struct {
        std::u16string text;
        std::u16string readsAs;  // the text form of the result
    } cases[] = {
        {u"S 999 abc", u"S 3 abc 0"},  // a count beyond the text is cut to it
        {u"S 3 abc 999 S 999 x", u"S 3 abc 1 S 1 x"},
        {u"S 3 \u00E4\U0001F600 0", u"S 3 \u00E4\U0001F600 0"},
        {u"S 2 \u00E4\U0001F600 0", u"S 2 \u00E4\xD83D 0"},  // a count may split a pair
        {u"S -5 abc", u"S 0  0"},  // a negative count reads nothing
        {u"s 1 2147483647", u"s 1 0"},
        {u"s 1 2147483647 i", u"s 1 1 i 0"},
        {u"s 1 -3 i 4", u"s 1 0"},
        {u"s 1 3 x y z", u"s 1 0"},  // unknown letters have no value
        {u"s 99999999999 0", u"s 2147483647 0"},
        {u"s 1 1 l 999 s 2 1 i 5", u"s 1 1 l 9 s 2 1 i 5"},
        {u"s 1 1 l 2 S", u"s 1 1 l 6 S 0  0"},
        {u"s 1 1 l -1 s 2 0", u"s 1 1 l 6 S 0  0"},
        {u"s 1 1 m", u"s 1 1 m 0"},
        {u"s 1 1 m 1e", u"s 1 1 m 0"},
        {u"s 1 1 m -1.5e2", u"s 1 1 m -150"},
        {u"s 1 2 m 1.2.3 i 4", u"s 1 1 m 1.2"},  // "3" is the second argument's letter
        {u"s 1 1 p 3 C:/", u"s 1 1 p 3 C:/"},
        {u"s 1 1 p 6 a/./b", u"s 1 1 p 3 a/b"},  // normalised as paths are
        {u"s", u"S 0  0"},                       // id 0: no id
        {u"S 2", u"S 0  0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(UnicodeString(c.text).GetBuffer(GUTF8Encoding::GetInstance())));
        // Each input is read, written back to text, and compared.
        EXPECT_EQ(Form(*Parse(c.text)), c.readsAs);
    }
}

TEST_F(GLngStringTest, DeepNestingIsCut)
{
    // 600 messages each holding the next as its argument.
    std::u16string text = u"s 1 0";
    // Each level wraps the text so far as the nested argument of a new message, its length given
    // in ASCII digits.
    for (int level = 0; level < 600; ++level)
        text = u"s 1 1 l " + ASCII(std::to_string(text.size())) + u" " + text;
    const auto message = Parse(text);
    const std::u16string form = Form(*message);
    size_t nested = 0;
    // Counts the nested levels that survived reading, one " l " each.
    for (size_t at = form.find(u" l "); at != std::u16string::npos; at = form.find(u" l ", at + 1))
        ++nested;
    EXPECT_EQ(nested, size_t(GLngString::cMaxNesting));
    EXPECT_EQ(form.substr(form.size() - 6), u"S 0  0") << "the deepest message read is empty";

    // Within the limit nothing is lost.
    std::u16string shallow = u"s 1 0";
    // With cMaxNesting - 1 wrappings, the text reads back unchanged.
    for (int level = 0; level < GLngString::cMaxNesting - 1; ++level)
        shallow = u"s 1 1 l " + ASCII(std::to_string(shallow.size())) + u" " + shallow;
    EXPECT_EQ(Form(*Parse(shallow)), shallow);
}

// Random text of the form's own characters: every input is read to its end,
// and what it reads as is a fixed point of writing and reading.
TEST_F(GLngStringTest, RandomTextFormsReadToFixedPoints)
{
    // A fixed seed, so that a failing input can be reproduced.
    std::mt19937 random(20240607);
    const char alphabet[] = "sSiplm 0123456789-.e";
    for (int round = 0; round < 5000; ++round) {
        std::u16string text;
        // Lengths run from 0 to 59.
        const int length = int(random() % 60);
        // sizeof minus 1 leaves out the array's terminating zero.
        for (int i = 0; i < length; ++i)
            text += char16_t(alphabet[random() % (sizeof alphabet - 1)]);
        SCOPED_TRACE(Text(UnicodeString(text).GetBuffer(GUTF8Encoding::GetInstance())));
        const auto first = Parse(text);
        // The test requires agreement only from the second read on, so the first read may change
        // the random text.
        const auto second = Parse(Form(*first));
        const auto third = Parse(Form(*second));
        ASSERT_EQ(*second, *third);
        ASSERT_EQ(Form(*second), Form(*third));
    }
}

}  // namespace
