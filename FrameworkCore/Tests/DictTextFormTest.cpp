/*
 * Tests the text form of dictionaries and tables. Golden checks cover ToString and WriteToStream
 * in several encodings, round trips go through FromString and ReadFromStream, malformed input is
 * read back, and a list reader fills a dictionary of named dictionaries. Writing goes through
 * Written, which puts a GText2BinStream over a memory stream. Reading goes through Reader, which
 * stacks a buffering decorator and a GBin2TextStream over the bytes. EntriesOf and GroupsOf copy
 * dictionaries into std::map, so a comparison does not depend on slot order. Every expected text
 * uses CR LF line ends, and that rests on the setting the fixture turns on in SetUp.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "GBin2TextStream.h"
#include "GBuffer.h"
#include "GBufferSupport.h"
#include "GBufferedInStreamDecorator.h"
#include "GDict.h"
#include "GDictIterator.h"
#include "GDictListReader.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "GString.h"
#include "GTable.h"
#include "GText2BinStream.h"
#include "StreamTestSupport.h"
#include "StringTestSupport.h"

using namespace std::string_literals;

namespace {

using StreamTest::Buf;
using StreamTest::Str;

using BufferDict = GDict<GBuffer, GString>;
using TextDict = GDict<GString, GString>;
using Entries = std::map<std::string, std::u16string>;

// The encodings and the platform line end, as the core layer starts them.
class DictTextFormTest : public StringsTest {
protected:
    void SetUp() override
    {
        StringsTest::SetUp();
        // Turned on before any test body runs and back off in TearDown, so the setting does not
        // carry over to other suites.
        GBufferSupport::SetLineEnding(true, true);
    }
    void TearDown() override
    {
        // Undone before the base teardown, which is the reverse of the order used in SetUp.
        GBufferSupport::SetLineEnding(false, false);
        StringsTest::TearDown();
    }
};

GString Text16(const std::u16string& s)
{
    // Lets tests state values as UTF-16 literals, including characters that no one-byte page
    // holds.
    return UnicodeString(s);
}

Entries EntriesOf(const BufferDict& d)
{
    // The iterator walks the dictionary's slots, and the std::map sorts the keys, so two
    // dictionaries with the same entries compare equal whatever their slot layout.
    Entries e;
    GDictIterator<GBuffer, GString> it(d);
    GBuffer k;
    GString v;
    while (it.GetNext(k, v))
        e[Str(k)] = UnitsOf(v);
    return e;
}

// The text written through a text stream in an encoding.
template <class Writable>
std::string Written(const Writable& w, GEncoding* encoding)
{
    // The inner scope ends both streams before out is read, so everything they write has reached
    // out by then.
    GBuffer out;
    {
        GMemoryOutStream target(out);
        GText2BinStream text(target, encoding);
        w.WriteToStream(text);
    }
    return Str(out);
}

// A text reader as the readers of files set it up: a 1,024-byte buffering
// decorator under the text stream.
struct Reader {
    // The 1024 passed to the decorator is its buffer size; the decorator reads from a
    // GMemoryInStream built over data.
    Reader(const std::string& bytes, GEncoding* encoding)
        : data(Buf(bytes)), buffered(new GMemoryInStream(data), 1024), text(buffered, encoding)
    {
    }
    // data is declared before buffered and text, so it is built first, and the memory stream
    // created in the initializer list sees a filled buffer.
    GBuffer data;
    GBufferedInStreamDecorator buffered;
    GBin2TextStream text;
};

// Each line end of the text form (CR LF, LF CR, CR, LF; a pair counts once)
// as CR LF.
std::u16string WithCRLF(const std::u16string& text)
{
    std::u16string out;
    // A pair only merges when its two characters differ. For example, u"a\n\rb\rc" becomes
    // u"a\r\nb\r\nc", while u"\r\r" becomes two CR LF pairs because the second CR equals the
    // first.
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n') {
            out += c;
            continue;
        }
        if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c)
            ++i;
        out += u"\r\n";
    }
    return out;
}

std::u16string RandomValue(std::mt19937& gen)
{
    // The alphabet mixes characters that need escapes (tab, quote, backslash, CR, LF), letters
    // such as n and x that form escapes after a backslash, and characters outside ASCII. Random
    // values therefore hit both the escaping and the encoding paths.
    static const std::u16string alphabet = u"ab \t\"\\\r\n'#xn\u00E9\u4E2D\u20AC";
    std::u16string s;
    // Lengths run from 0 to 79, so empty values also occur and must survive a round trip.
    for (size_t n = gen() % 80; n > 0; --n)
        s += alphabet[gen() % alphabet.size()];
    return s;
}

TEST_F(DictTextFormTest, EmptyDictionaryGolden)
{
    BufferDict d;
    // text starts non-empty, so the check shows that ToString replaces its content rather than
    // appending to it.
    GString text("junk");
    d.ToString(text);
    EXPECT_EQ(Str(text.GetEncodedBuffer()), "#BEGINDICT\r\n#ENDDICT\r\n");
    // With only ASCII in the form, the result is held in the ASCII encoding.
    EXPECT_EQ(Str(text.GetEncodingName()), "ASCIIEncoding");
    EXPECT_EQ(Written(d, GUTF8Encoding::GetInstance()), "#BEGINDICT\r\n#ENDDICT\r\n");
}

TEST_F(DictTextFormTest, EscapesGolden)
{
    BufferDict d;
    d.Set(GBuffer("Name"), Text16(u"a\tb\"c\\d\r\ne\nf\u00E9"));
    // Tab, quote and backslash get backslash escapes. The CR LF pair and the lone LF each become a
    // single \n, and é stays a raw character, here as its two UTF-8 bytes.
    const std::string line = "\"Name\" \"a\\tb\\\"c\\\\d\\ne\\nf\xC3\xA9\"\r\n";
    const std::string expected = "#BEGINDICT\r\n" + line + "#ENDDICT\r\n";
    GString text;
    d.ToString(text);
    // Because the value holds a character outside ASCII, ToString holds its result as UTF-16.
    EXPECT_EQ(Str(text.GetEncodingName()), "UnicodeEncoding");
    EXPECT_EQ(Str(text.GetBuffer(GUTF8Encoding::GetInstance())), expected);
    EXPECT_EQ(Written(d, GUTF8Encoding::GetInstance()), expected);
    EXPECT_EQ(Written(d, GWinAnsiEncoding::GetInstance()),
              "#BEGINDICT\r\n\"Name\" \"a\\tb\\\"c\\\\d\\ne\\nf\xE9\"\r\n#ENDDICT\r\n");
    // The expected UTF-16 output starts with the FF FE mark and then gives each ASCII character as
    // its byte followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (char c : "#BEGINDICT\r\n\"Name\" \"a\\tb\\\"c\\\\d\\ne\\nf"s)
        utf16 += std::string{c, '\0'};
    // é is one unit, written as 0xE9 and then zero; the s suffix keeps the embedded zero bytes in
    // the std::string.
    utf16 += "\xE9\0\"\0\r\0\n\0"s;
    for (char c : "#ENDDICT\r\n"s)
        utf16 += std::string{c, '\0'};
    EXPECT_EQ(Written(d, GUnicodeEncoding::GetInstance()), utf16);
}

// A value's bytes in its own encoding never decide the written text: held as
// UTF-8 or ASCII it is written as the same value held as UTF-16.
TEST_F(DictTextFormTest, ValuesWriteTheSameWhateverEncodingHoldsThem)
{
    struct Case {
        const char* utf8;
        GEncoding* holder;
    };
    const Case cases[] = {
        {"plain text", GUTF8Encoding::GetInstance()},
        {"plain text", GASCIIEncoding::GetInstance()},
        {"Fran\xC3\xA7" "ais", GUTF8Encoding::GetInstance()},
        {"say \"hi\" \\", GUTF8Encoding::GetInstance()},
        {"say \"hi\" \\", GASCIIEncoding::GetInstance()},
        {"\xE6\x97\xA5\xE6\x9C\xAC", GUTF8Encoding::GetInstance()},
    };
    GEncoding* const streams[] = {GUTF8Encoding::GetInstance(), GWinAnsiEncoding::GetInstance(),
                                  GUnicodeEncoding::GetInstance()};
    for (const Case& c : cases) {
        // asUTF8 decodes the case bytes once. reference holds the same characters as UTF-16 units,
        // while held and heldByText hold them re-encoded in the holder encoding.
        const GString asUTF8(Buf(c.utf8), GUTF8Encoding::GetInstance(), true);
        BufferDict reference;
        reference.Set(GBuffer("k"), Text16(UnitsOf(asUTF8)));
        BufferDict held;
        held.Set(GBuffer("k"), GString(asUTF8.GetBuffer(c.holder), c.holder, true));
        TextDict heldByText;
        heldByText.Set(GString("k"), GString(asUTF8.GetBuffer(c.holder), c.holder, true));
        // Each case is compared in three stream encodings, for both a byte-keyed and a text-keyed
        // dictionary.
        for (GEncoding* stream : streams) {
            EXPECT_EQ(Written(held, stream), Written(reference, stream)) << c.utf8;
            EXPECT_EQ(Written(heldByText, stream), Written(reference, stream)) << c.utf8;
        }
    }
}

TEST_F(DictTextFormTest, SlotOrderNotInsertionOrder)
{
    // "a" hashes to 113 and "b" to 114: slots 1 and 2 of the first 7.
    BufferDict d;
    d.Set(GBuffer("b"), GString("2"));
    d.Set(GBuffer("a"), GString("1"));
    EXPECT_EQ(Written(d, GUTF8Encoding::GetInstance()), "#BEGINDICT\r\n\"a\" \"1\"\r\n\"b\" \"2\"\r\n#ENDDICT\r\n");
    // A text-keyed dictionary writes its value in the stream encoding: the one character becomes
    // three UTF-8 bytes.
    TextDict t;
    t.Set(GString("k"), Text16(u"\u4E2D"));
    EXPECT_EQ(Written(t, GUTF8Encoding::GetInstance()), "#BEGINDICT\r\n\"k\" \"\xE4\xB8\xAD\"\r\n#ENDDICT\r\n");
}

TEST_F(DictTextFormTest, TableGolden)
{
    GTable<GString> t;
    t.Append(GString("x"));
    // Table items use the same escapes as dictionary values, and the CR LF pair again becomes one
    // \n.
    t.Append(Text16(u"y\tz\r\n\"q\""));
    t.Append(GString(""));
    EXPECT_EQ(Written(t, GUTF8Encoding::GetInstance()),
              "#BEGINTABLE\r\n\"x\"\r\n\"y\\tz\\n\\\"q\\\"\"\r\n\"\"\r\n#ENDTABLE\r\n");
    // An empty table still writes its begin and end lines.
    GTable<GString> empty;
    EXPECT_EQ(Written(empty, GUTF8Encoding::GetInstance()), "#BEGINTABLE\r\n#ENDTABLE\r\n");
}

TEST_F(DictTextFormTest, RoundTripsOfRandomValues)
{
    // A fixed seed makes the 60 rounds the same on every run.
    std::mt19937 gen(105);
    for (int round = 0; round < 60; ++round) {
        BufferDict d;
        TextDict t;
        GTable<GString> table;
        Entries expected;
        std::map<std::u16string, std::u16string> expectedText;
        for (size_t n = gen() % 12; n > 0; --n) {
            // Keys come from only 20 names, so repeats within a round are likely. Set and the
            // expected map both keep the last value. The tab, quote and backslash in each key test
            // escaping in keys.
            const std::string key = "key" + std::to_string(gen() % 20) + "\t\"\\";
            const std::u16string value = RandomValue(gen);
            d.Set(Buf(key), Text16(value));
            // Values read back with every line end as CR LF, so the expectation is passed through
            // WithCRLF; text keys on the next lines are handled the same way.
            expected[key] = WithCRLF(value);
            const std::u16string textKey = RandomValue(gen);
            t.Set(Text16(textKey), Text16(value));
            expectedText[WithCRLF(textKey)] = WithCRLF(value);
            // The table appends every value, including those whose key repeated, so its count can
            // exceed the dictionary's.
            table.Append(Text16(value));
        }
        SCOPED_TRACE("round " + std::to_string(round));

        GString text;
        d.ToString(text);
        BufferDict back;
        // The stale entry is not in expected, so the check shows that FromString clears the
        // dictionary before it reads.
        back.Set(GBuffer("stale"), GString("entry"));
        ASSERT_TRUE(back.FromString(text));
        EXPECT_EQ(EntriesOf(back), expected);

        for (GEncoding* encoding : {static_cast<GEncoding*>(GUnicodeEncoding::GetInstance()),
                                    static_cast<GEncoding*>(GUTF8Encoding::GetInstance())}) {
            // One writer for the three blocks: a UTF-16 text has one mark.
            GBuffer bytes;
            {
                GMemoryOutStream target(bytes);
                GText2BinStream out(target, encoding);
                d.WriteToStream(out);
                t.WriteToStream(out);
                table.WriteToStream(out);
            }
            // One reader takes the three blocks back in the order they were written, each read
            // starting where the previous one stopped.
            Reader r(Str(bytes), encoding);
            BufferDict d2;
            ASSERT_TRUE(d2.ReadFromStream(r.text));
            EXPECT_EQ(EntriesOf(d2), expected);
            TextDict t2;
            ASSERT_TRUE(t2.ReadFromStream(r.text));
            std::map<std::u16string, std::u16string> gotText;
            GDictIterator<GString, GString> it(t2);
            GString k, v;
            while (it.GetNext(k, v))
                gotText[UnitsOf(k)] = UnitsOf(v);
            EXPECT_EQ(gotText, expectedText);
            GTable<GString> table2;
            table2.ReadFromStream(r.text);
            ASSERT_EQ(table2.GetCount(), table.GetCount());
            for (int32_t i = 0; i < table.GetCount(); ++i)
                EXPECT_EQ(UnitsOf(table2[i]), WithCRLF(UnitsOf(table[i])));
            GString after;
            EXPECT_FALSE(r.text.ReadString(after)) << "every block consumed its end line";
        }
    }
}

TEST_F(DictTextFormTest, NestedDictionariesAsValues)
{
    // A registry entry per Ostrane holds a dictionary's text; the job record
    // nests the same way.
    BufferDict inner;
    inner.Set(GBuffer("IsPlugin"), GString("true"));
    // The path holds backslashes, quotes, a CR LF and a tab, so each nesting level escapes text
    // that the level below has already escaped.
    inner.Set(GBuffer("Path"), Text16(u"C:\\Ostranes\\\u00C9t\u00E9 \"1\"\r\nsecond line\t"));
    GString innerText;
    inner.ToString(innerText);
    BufferDict middle;
    middle.Set(GBuffer("Ostrane A"), innerText);
    middle.Set(GBuffer("Plain"), GString("x"));
    GString middleText;
    middle.ToString(middleText);
    BufferDict outer;
    outer.Set(GBuffer("Registry"), middleText);

    Reader r(Written(outer, GUTF8Encoding::GetInstance()), GUTF8Encoding::GetInstance());
    BufferDict outer2;
    ASSERT_TRUE(outer2.ReadFromStream(r.text));
    BufferDict middle2;
    // Each level is parsed on its own, by running FromString on the value read from the level
    // above.
    ASSERT_TRUE(middle2.FromString(*outer2.Lookup(GBuffer("Registry"))));
    EXPECT_EQ(EntriesOf(middle2).size(), 2u);
    BufferDict inner2;
    ASSERT_TRUE(inner2.FromString(*middle2.Lookup(GBuffer("Ostrane A"))));
    EXPECT_EQ(EntriesOf(inner2), EntriesOf(inner));
}

TEST_F(DictTextFormTest, ByteKeysAreASCII)
{
    BufferDict d;
    // Byte 0xE9 is outside ASCII, and byte keys go through ASCII, so it reads back as the default
    // character.
    d.Set(Buf("caf\xE9"), GString("v"));
    GString text;
    d.ToString(text);
    BufferDict back;
    ASSERT_TRUE(back.FromString(text));
    EXPECT_EQ(EntriesOf(back), (Entries{{"caf@", u"v"}})) << "outside ASCII: the default character";
    BufferDict read;
    // Both characters of this key are outside ASCII, so the byte key reads back as two @.
    ASSERT_TRUE(read.FromString(Text16(u"#BEGINDICT\r\n\"\u00E9\u4E2D\" \"v\"\r\n#ENDDICT\r\n")));
    EXPECT_EQ(EntriesOf(read), (Entries{{"@@", u"v"}}));
}

// What each malformed or unusual text reads as: the result, the entries kept
// and the next word left in the stream.
TEST_F(DictTextFormTest, MalformedInputTable)
{
    // The cases show the rules of the reader. Blank lines right after the begin line or before the
    // end line are skipped, but one between entries fails the read. Words after a value are
    // dropped, and a repeated key keeps its last value. Unknown escapes such as \x and \q keep
    // their backslash, while \' and \" drop it. A failed read keeps the entries read before the
    // failure.
    const struct {
        const char* name;
        std::string text;
        bool result;
        Entries entries;
        std::string next;
    } cases[] = {
        {"well formed", "#BEGINDICT\r\n\"a\" \"1\"\r\n\"b\" \"2\"\r\n#ENDDICT\r\nnext", true,
         {{"a", u"1"}, {"b", u"2"}}, "next"},
        {"LF only and blanks", "  #BEGINDICT\n \t\"a\"\t \"1\"  \n#ENDDICT\nnext", true, {{"a", u"1"}}, "next"},
        {"other end word", "#BEGINDICT\r\n\"a\" \"1\"\r\n#ENDPREFS and more\r\nnext", true, {{"a", u"1"}}, "next"},
        {"begin word with more letters", "#BEGINDICTX\r\n\"a\" \"1\"\r\n#ENDDICT\r\n", false, {}, "\"a\""},
        {"other begin word", "#BEGINTABLE\r\n\"a\"\r\n#ENDTABLE\r\n", false, {}, "\"a\""},
        {"key without value", "#BEGINDICT\r\n\"a\" \"1\"\r\n\"b\"\r\n\"c\" \"3\"\r\n#ENDDICT\r\n", false,
         {{"a", u"1"}}, "\"c\""},
        {"value on the next line", "#BEGINDICT\r\n\"a\"\r\n\"1\"\r\n#ENDDICT\r\n", false, {}, "\"1\""},
        {"four quoted strings", "#BEGINDICT\r\n\"a\" \"1\" \"b\" \"2\"\r\n#ENDDICT\r\n", true, {{"a", u"1"}}, ""},
        {"text after the value", "#BEGINDICT\r\n\"a\" \"1\" trailing # words\r\n#ENDDICT\r\n", true,
         {{"a", u"1"}}, ""},
        {"blank lines at the ends", "#BEGINDICT\r\n\r\n  \r\n\"a\" \"1\"\r\n\r\n\r\n#ENDDICT\r\n", true,
         {{"a", u"1"}}, ""},
        {"blank line between entries", "#BEGINDICT\r\n\"a\" \"1\"\r\n\r\n\"b\" \"2\"\r\n#ENDDICT\r\n", false,
         {{"a", u"1"}}, "\"2\""},
        {"line of blanks between entries", "#BEGINDICT\r\n\"a\" \"1\"\r\n   \r\n\"b\" \"2\"\r\n#ENDDICT\r\n",
         false, {{"a", u"1"}}, "\"2\""},
        {"no end word", "#BEGINDICT\r\n\"a\" \"1\"\r\n", false, {{"a", u"1"}}, ""},
        {"unterminated value", "#BEGINDICT\r\n\"a\" \"1\r\n#ENDDICT\r\n", false, {}, ""},
        {"unterminated key", "#BEGINDICT\r\n\"a\" \"1\"\r\n\"b", false, {{"a", u"1"}}, ""},
        {"stray word", "#BEGINDICT\r\n\"a\" \"1\"\r\nword\r\n#ENDDICT\r\n", false, {{"a", u"1"}}, "#ENDDICT"},
        {"repeated key", "#BEGINDICT\r\n\"a\" \"1\"\r\n\"a\" \"2\"\r\n#ENDDICT\r\n", true, {{"a", u"2"}}, ""},
        {"hand-written escapes", "#BEGINDICT\r\n\"a\" \"\\x\\q\\'\\\"\\n\"\r\n#ENDDICT\r\n", true,
         {{"a", u"\\x\\q'\"\r\n"}}, ""},
        {"raw tab and line end in a value", "#BEGINDICT\r\n\"a\" \"1\t2\n3\"\r\n#ENDDICT\r\n", true,
         {{"a", u"1\t2\n3"}}, ""},
        {"empty key and value", "#BEGINDICT\r\n\"\" \"\"\r\n#ENDDICT\r\n", true, {{"", u""}}, ""},
        {"empty text", "", false, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(c.text, GUTF8Encoding::GetInstance());
        BufferDict d;
        // No case expects the old entry, so every read, even one that fails, clears the dictionary
        // first.
        d.Set(GBuffer("old"), GString("entry"));
        EXPECT_EQ(d.ReadFromStream(r.text), c.result);
        EXPECT_EQ(EntriesOf(d), c.entries);
        GString next;
        // next is the word left after reading stopped, or empty when the stream is used up.
        r.text.ReadString(next);
        EXPECT_EQ(Str(next.GetBuffer(GUTF8Encoding::GetInstance())), c.next);

        // FromString on the same bytes, held as UTF-8 text, must give the same result and entries
        // as the stream read.
        BufferDict fromText;
        EXPECT_EQ(fromText.FromString(GString(Buf(c.text), GUTF8Encoding::GetInstance(), true)), c.result);
        EXPECT_EQ(EntriesOf(fromText), c.entries);
    }
}

TEST_F(DictTextFormTest, MalformedTables)
{
    // Text after an item on its line is dropped. A stray word ends the items, and the word after
    // it is left in the stream; a missing end word still keeps the items read.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> items;
        std::string next;
    } cases[] = {
        {"well formed", "#BEGINTABLE\r\n\"a\"\r\n\"b\" ignored\r\n#ENDTABLE\r\nnext", {"a", "b"}, "next"},
        {"other first word", "#BEGINDICT\r\n\"a\"\r\n#ENDTABLE\r\n", {}, "\"a\""},
        {"word ends the items", "#BEGINTABLE\r\n\"a\"\r\nstop \"b\"\r\n\"c\"\r\n#ENDTABLE\r\n", {"a"}, "\"b\""},
        // The word read after the items skips the blank line and takes "b".
        {"blank line ends the items", "#BEGINTABLE\r\n\"a\"\r\n\r\n\"b\"\r\n#ENDTABLE\r\n", {"a"}, "#ENDTABLE"},
        {"no end word", "#BEGINTABLE\r\n\"a\"\r\n", {"a"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(c.text, GUTF8Encoding::GetInstance());
        GTable<GString> t;
        // No case expects old, so ReadFromStream clears the table before reading.
        t.Append(GString("old"));
        t.ReadFromStream(r.text);
        std::vector<std::string> items;
        for (int32_t i = 0; i < t.GetCount(); ++i)
            items.push_back(Str(t[i].GetBuffer(GUTF8Encoding::GetInstance())));
        EXPECT_EQ(items, c.items);
        GString next;
        r.text.ReadString(next);
        EXPECT_EQ(Str(next.GetBuffer(GUTF8Encoding::GetInstance())), c.next);
    }
}

using Groups = GDict<GBuffer, BufferDict>;

std::map<std::string, Entries> GroupsOf(const Groups& g)
{
    std::map<std::string, Entries> all;
    GDictIterator<GBuffer, BufferDict> it(g);
    GBuffer k;
    BufferDict v;
    while (it.GetNext(k, v))
        all[Str(k)] = EntriesOf(v);
    return all;
}

// stoppedEarly, when given, takes the reader's StoppedEarly.
bool ReadList(Groups& target, const std::string& bytes, const GEncoding* encoding, bool* stoppedEarly = nullptr)
{
    // Groups sit between #BEGINPREFS and #ENDPREFS, each a quoted name followed by a dictionary
    // block. The encoding goes straight to Read, and ListEncodingFromTheByteOrderMark passes null
    // to rely on the byte order mark.
    GDictBufferReader<GBuffer, GString> reader(target, GString("#BEGINPREFS"), GString("#ENDPREFS"));
    GBuffer data = Buf(bytes);
    GMemoryInStream in(data);
    const bool result = reader.Read(in, encoding);
    if (stoppedEarly)
        *stoppedEarly = reader.StoppedEarly();
    return result;
}

const std::string cBlockA = "#BEGINDICT\r\n\"k\" \"1\"\r\n#ENDDICT\r\n";
// cBlockB differs from cBlockA in the value of k and adds m, so a group read from it is easy to
// tell apart.
const std::string cBlockB = "#BEGINDICT\r\n\"k\" \"2\"\r\n\"m\" \"3\"\r\n#ENDDICT\r\n";

TEST_F(DictTextFormTest, ListOfNamedDictionaries)
{
    // A malformed group still gives true with StoppedEarly set and keeps the groups read before
    // it. If the malformed group reuses a name already read, that name is absent afterwards. A
    // wrong begin word or a stray word gives false, and empty or blank text gives false without
    // StoppedEarly.
    const struct {
        const char* name;
        std::string text;
        bool result;
        std::map<std::string, Entries> groups;
        bool stoppedEarly;  // text is left that the groups do not hold
    } cases[] = {
        {"well formed", "#BEGINPREFS\r\n\"A\"\r\n" + cBlockA + "\"B\"\r\n" + cBlockB + "#ENDPREFS\r\n", true,
         {{"A", {{"k", u"1"}}}, {"B", {{"k", u"2"}, {"m", u"3"}}}}, false},
        {"name and block on one line", "#BEGINPREFS \"A\" " + cBlockA + "#ENDPREFS", true, {{"A", {{"k", u"1"}}}},
         false},
        {"no end word", "#BEGINPREFS\r\n\"A\"\r\n" + cBlockA, true, {{"A", {{"k", u"1"}}}}, false},
        {"third group without a value",
         "#BEGINPREFS\r\n\"A\"\r\n" + cBlockA + "\"B\"\r\n" + cBlockB +
             "\"C\"\r\n#BEGINDICT\r\n\"k\"\r\n#ENDDICT\r\n\"D\"\r\n" + cBlockA + "#ENDPREFS\r\n",
         true, {{"A", {{"k", u"1"}}}, {"B", {{"k", u"2"}, {"m", u"3"}}}}, true},
        {"malformed group of a name read before",
         "#BEGINPREFS\r\n\"A\"\r\n" + cBlockA + "\"A\"\r\n#BEGINDICT\r\n\"k\"\r\n", true, {}, true},
        {"repeated group", "#BEGINPREFS\r\n\"A\"\r\n" + cBlockA + "\"A\"\r\n" + cBlockB + "#ENDPREFS", true,
         {{"A", {{"k", u"2"}, {"m", u"3"}}}}, false},
        {"wrong begin word", "#BEGINDICT\r\n\"A\"\r\n" + cBlockA + "#ENDPREFS\r\n", false, {}, true},
        {"stray word between groups", "#BEGINPREFS\r\n\"A\"\r\n" + cBlockA + "junk\r\n#ENDPREFS\r\n", false,
         {{"A", {{"k", u"1"}}}}, true},
        {"text cut inside a group name", "#BEGINPREFS\r\n\"A\"\r\n" + cBlockA + "\"Gro", true,
         {{"A", {{"k", u"1"}}}}, true},
        {"empty list", "#BEGINPREFS\r\n#ENDPREFS\r\n", true, {}, false},
        {"empty text", "", false, {}, false},
        {"white space only", " \r\n\t\r\n", false, {}, false},
        {"group names outside ASCII", "#BEGINPREFS\r\n\"\xC3\xA9\"\r\n" + cBlockA, true, {{"@", {{"k", u"1"}}}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Groups target;
        // No case expects old, so Read clears target even when it returns false.
        target.Set(GBuffer("old"), BufferDict());
        // The flag starts as the opposite of the expected value, so the check fails unless
        // ReadList writes it.
        bool stoppedEarly = !c.stoppedEarly;
        EXPECT_EQ(ReadList(target, c.text, GUTF8Encoding::GetInstance(), &stoppedEarly), c.result);
        EXPECT_EQ(GroupsOf(target), c.groups);
        EXPECT_EQ(stoppedEarly, c.stoppedEarly);
    }
}

TEST_F(DictTextFormTest, ListEncodingFromTheByteOrderMark)
{
    const std::u16string text = u"#BEGINPREFS\r\n\"A\"\r\n#BEGINDICT\r\n\"k\" \"\u4E2D\"\r\n#ENDDICT\r\n#ENDPREFS\r\n";
    std::string utf16 = "\xFF\xFE";
    // Each unit is appended low byte first, after the FF FE mark.
    for (char16_t c : text)
        utf16 += std::string{char(c & 0xFF), char(c >> 8)};
    Groups target;
    EXPECT_TRUE(ReadList(target, utf16, nullptr));
    EXPECT_EQ(GroupsOf(target), (std::map<std::string, Entries>{{"A", {{"k", u"\u4E2D"}}}}));
    const std::string utf8 = "\xEF\xBB\xBF" + Str(Text16(text).GetBuffer(GUTF8Encoding::GetInstance()));
    // target is reused here. The single group after the second read shows that this read replaced
    // what the first left.
    EXPECT_TRUE(ReadList(target, utf8, nullptr));
    EXPECT_EQ(GroupsOf(target), (std::map<std::string, Entries>{{"A", {{"k", u"\u4E2D"}}}}));
}

TEST_F(DictTextFormTest, ListOfTextKeyedDictionaries)
{
    GDict<GBuffer, TextDict> target;
    // With GString keys the dictionaries keep text keys, so é is kept as é rather than turned into
    // @, while group names stay byte keys.
    GDictBufferReader<GString, GString> reader(target, GString("#BEGINPREFS"), GString("#ENDPREFS"));
    GBuffer data = Buf("#BEGINPREFS\r\n\"G\"\r\n#BEGINDICT\r\n\"\xC3\xA9\" \"v\"\r\n#ENDDICT\r\n#ENDPREFS");
    GMemoryInStream in(data);
    ASSERT_TRUE(reader.Read(in, GUTF8Encoding::GetInstance()));
    const TextDict* group = target.Lookup(GBuffer("G"));
    ASSERT_NE(group, nullptr);
    const GString* value = group->Lookup(Text16(u"\u00E9"));
    ASSERT_NE(value, nullptr) << "text keys keep their characters";
    EXPECT_EQ(UnitsOf(*value), u"v");
}

}  // namespace


// In Shift-JIS the second byte of many characters is 0x5C, a backslash in
// ASCII; it belongs to its character and escapes nothing. Expected bytes from
// Python's cp932 codec: '"ソ表\\能十"'.encode('cp932').
TEST_F(DictTextFormTest, ShiftJISCharactersEndingInABackslashByte)
{
    GEncoding* sjis = GShiftJISEncoding::GetInstance();
    ASSERT_NE(sjis, nullptr);
    BufferDict one;
    one.Set(GBuffer("k"), Text16(u"\u30BD\u8868\\\u80FD\u5341"));
    const std::string expected =
        "#BEGINDICT\r\n\"k\" \"\x83\x5C\x95\x5C\x5C\x5C\x94\x5C\x8F\x5C\"\r\n#ENDDICT\r\n";
    EXPECT_EQ(Written(one, sjis), expected);
    {
        // The written bytes read back to the same entries, so the reader keeps each 0x5C trail
        // byte with its character.
        Reader r(expected, sjis);
        BufferDict back;
        ASSERT_TRUE(back.ReadFromStream(r.text));
        EXPECT_EQ(EntriesOf(back), EntriesOf(one));
    }

    // Each character alone, at the end of a value (before the closing
    // quote), after an escape, and across the reader's 256-byte chunks.
    BufferDict many;
    const std::u16string characters = u"\u30BD\u8868\u80FD\u5341";
    for (size_t i = 0; i < characters.size(); ++i) {
        const std::u16string c(1, characters[i]);
        const std::string n = std::to_string(i);
        many.Set(GBuffer(("alone" + n).c_str()), Text16(c));
        // A quote, a backslash and a tab next to the character put escapes right before and after
        // its trail byte.
        many.Set(GBuffer(("escaped" + n).c_str()), Text16(u"\"" + c + u"\\" + c + u"\t"));
        // Runs of 254 to 257 letters move the two characters by one byte from each key to the
        // next, which shifts where they fall against the reader's chunks.
        many.Set(GBuffer(("chunk" + n).c_str()), Text16(std::u16string(254 + i, u'a') + c + c));
    }
    Reader r(Written(many, sjis), sjis);
    BufferDict back;
    ASSERT_TRUE(back.ReadFromStream(r.text));
    EXPECT_EQ(EntriesOf(back), EntriesOf(many));
}

// The same bytes read in a one-byte code page keep the plain reading: 0x83 is
// a character of its own there, and the backslashes after it escape.
TEST_F(DictTextFormTest, QuotedStringsOfOneBytePagesKeepTheirEscapes)
{
    const struct {
        GEncoding* encoding;
        std::u16string text;
        bool closed;
    } cases[] = {
        {GShiftJISEncoding::GetInstance(), u"\u30BD\\", true},
        {GWinAnsiEncoding::GetInstance(), u"\u0192\\\"", true},
        {GPlatformEncoding::GetInstance(), u"\u0192\\\"", true},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.encoding, nullptr);
        // The same six bytes are read for each encoding: a quote, 0x83, three 0x5C and two quotes.
        Reader r("\"\x83\x5C\x5C\x5C\x22\x22", c.encoding);
        GString out;
        // In Shift-JIS, 0x83 takes the first 0x5C as its trail byte and the next two make one
        // backslash. In the one-byte pages, 0x83 stands alone, the first two 0x5C make a backslash
        // and the third escapes a quote. In every case the last quote closes.
        EXPECT_EQ(r.text.ReadQuotedString(out), c.closed);
        EXPECT_EQ(UnitsOf(out), c.text) << Str(c.encoding->GetASCIIDescription());
    }
    // Known escapes \\, \" and \t are replaced, and the unknown \q keeps its backslash.
    Reader plain("\"a\\\\b\\\"c\\td\\q\"", GWinAnsiEncoding::GetInstance());
    GString out;
    EXPECT_TRUE(plain.text.ReadQuotedString(out));
    EXPECT_EQ(UnitsOf(out), u"a\\b\"c\td\\q");
}
