/*
 * Checks the text reader and writer streams over memory. GBin2TextStream detects an encoding from
 * a byte-order mark or takes a given one, and reads words, lines, quoted strings and counted
 * units, either straight or through a 512-byte buffering decorator. GText2BinStream converts,
 * quotes and marks its output. The fixture sets the platform line end to CR LF, so escaped and
 * written line ends come out as CR LF. The quoted round trip at the end ties the writer and the
 * reader together.
 */
#include <gtest/gtest.h>

using namespace std::string_literals;

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GBin2TextStream.h"
#include "GBuffer.h"
#include "GBufferSupport.h"
#include "GBufferedInStreamDecorator.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "GString.h"
#include "GText2BinStream.h"
#include "StreamTestSupport.h"
#include "StringTestSupport.h"

namespace {

using StreamTest::Buf;
using StreamTest::RecordingOutStream;
using StreamTest::Str;

// The encodings and the platform line end, as the core layer starts them.
class TextStreamsTest : public StringsTest {
protected:
    void SetUp() override
    {
        StringsTest::SetUp();
        // The expected "\r\n" in escapes and writes rests on this setting; TearDown restores it
        // before the encodings stop, in reverse order.
        GBufferSupport::SetLineEnding(true, true);
    }
    void TearDown() override
    {
        GBufferSupport::SetLineEnding(false, false);
        StringsTest::TearDown();
    }
};

// A text reader over bytes, straight on a memory stream or through a
// buffering decorator of the smallest size the reader allows.
struct Reader {
    // data is declared before text, so it is already filled when the memory stream is made over
    // it; the static_cast gives both branches of the conditional the common pointer type.
    Reader(const std::string& bytes, GEncoding* encoding, bool decorated)
        : data(Buf(bytes)),
          text(decorated ? static_cast<GBufferedInStream*>(
                               new GBufferedInStreamDecorator(new GMemoryInStream(data), 512))
                         : new GMemoryInStream(data),
               encoding)
    {
    }
    GBuffer data;
    GBin2TextStream text;
};

std::u16string U(const GString& s)
{
    return UnitsOf(s);
}

// The low byte of each unit comes first, with no byte-order mark; callers add the mark themselves.
std::string Utf16LE(const std::u16string& s)
{
    std::string b;
    for (char16_t c : s) {
        b += char(c & 0xFF);
        b += char(c >> 8);
    }
    return b;
}

// The high byte comes first, the big-endian counterpart of Utf16LE.
std::string Utf16BE(const std::u16string& s)
{
    std::string b;
    for (char16_t c : s) {
        b += char(c >> 8);
        b += char(c & 0xFF);
    }
    return b;
}

TEST_F(TextStreamsTest, ByteOrderMarks)
{
    GEncoding* unicode = GUnicodeEncoding::GetInstance();
    GEncoding* utf8 = GUTF8Encoding::GetInstance();
    GEncoding* winAnsi = GWinAnsiEncoding::GetInstance();
    // Each case holds the bytes, the encoding passed in (null to detect), the description of the
    // encoding chosen and the first word read. Without a given encoding, FF FE and FE FF choose
    // Unicode in either byte order, and EF BB BF chooses UTF-8; anything else, including a cut-off
    // mark such as EF BB, falls to code page 1252.
    const struct {
        std::string bytes;
        GEncoding* given;
        const char* encoding;
        std::u16string firstWord;
    } cases[] = {
        {"\xFF\xFE" "A\0 \0B\0"s, nullptr, "UnicodeEncoding", u"A"},
        {"\xFE\xFF\0A\0 \0B"s, nullptr, "UnicodeEncoding", u"A"},
        {"\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", nullptr, "UTF-8Encoding", u"\u00E9t\u00E9"},
        {"\xE9t\xE9 x", nullptr, "WinPlatformEncoding_CodePage1252", u"\u00E9t\u00E9"},
        {"\xEF\xBB", nullptr, "WinPlatformEncoding_CodePage1252", u"\u00EF\u00BB"},
        {"x", nullptr, "WinPlatformEncoding_CodePage1252", u"x"},
        {"\xFF\xFE" "A\0"s, unicode, "UnicodeEncoding", u"A"},
        {"\xFE\xFF\0A"s, unicode, "UnicodeEncoding", u"A"},
        {"A\0"s, unicode, "UnicodeEncoding", u"A"},
        {"\0A"s, unicode, "UnicodeEncoding", u"\u4100"},  // no mark: machine order
        {"\xEF\xBB\xBF" "A", utf8, "UTF-8Encoding", u"A"},
        {"A", utf8, "UTF-8Encoding", u"A"},
        {"\xEF\xBB\xBF" "A", winAnsi, "WinAnsiEncoding", u"\u00EF\u00BB\u00BF" "A"},  // one-byte: no mark
    };
    // Every case runs with and without the decorator, so detection must behave alike in both.
    for (bool decorated : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::PrintToString(c.bytes));
            Reader r(c.bytes, c.given, decorated);
            // ASSERT ends the case here, because the next line dereferences the encoding.
            ASSERT_NE(r.text.GetEncoding(), nullptr);
            EXPECT_EQ(Str(r.text.GetEncoding()->GetASCIIDescription()), c.encoding);
            GString word;
            EXPECT_TRUE(r.text.ReadString(word));
            EXPECT_EQ(U(word), c.firstWord);
        }
}

TEST_F(TextStreamsTest, EmptyStreamIsReadInThePlatformEncoding)
{
    // With no bytes there is no mark to find, so the platform code page is chosen; every read then
    // reports the end, and Read reports it with -1.
    Reader r("", nullptr, false);
    EXPECT_EQ(Str(r.text.GetEncoding()->GetASCIIDescription()), "WinPlatformEncoding_CodePage1252");
    GString s;
    EXPECT_FALSE(r.text.ReadString(s));
    EXPECT_FALSE(r.text.ReadLine(s));
    EXPECT_FALSE(r.text.ReadQuotedString(s));
    EXPECT_EQ(r.text.Read(3, s), -1);
}

TEST_F(TextStreamsTest, SetEncodingReadsAMarkAtThePosition)
{
    Reader r("ab \xFF\xFE" "c\0d\0"s, GWinAnsiEncoding::GetInstance(), false);
    GString s;
    EXPECT_TRUE(r.text.ReadString(s));
    EXPECT_EQ(U(s), u"ab");
    // SkipWhitespace(false) moves past the blank, so the position sits at FF FE when the encoding
    // changes.
    r.text.SkipWhitespace(false);
    // The switch takes the FF FE mark found at the current position, so the next word is "cd" and
    // does not begin with the mark's characters.
    r.text.SetEncoding(GUnicodeEncoding::GetInstance());
    EXPECT_TRUE(r.text.ReadString(s));
    EXPECT_EQ(U(s), u"cd");
}

TEST_F(TextStreamsTest, ReadLineTakesEveryKindOfLineEnd)
{
    // CR LF, a lone CR and a lone LF each end one line, but LF followed by CR makes two ends with
    // an empty line between them. A final line end adds no empty line. The 700 two-byte characters
    // take 1400 UTF-8 bytes, more than one 512-byte fill of the decorator.
    const std::vector<std::pair<std::u16string, std::vector<std::u16string>>> cases = {
        {u"a\r\nb\rc\n", {u"a", u"b", u"c"}},
        {u"a\n\rb", {u"a", u"", u"b"}},
        {u"\n\n", {u"", u""}},
        {u"last", {u"last"}},
        {u"x\r", {u"x"}},
        {std::u16string(700, u'\u00E9') + u"\r\ny", {std::u16string(700, u'\u00E9'), u"y"}},
    };
    for (const auto& c : cases) {
        // Without its mark UTF-8 would be taken for the platform's code page.
        const std::string utf8 = "\xEF\xBB\xBF" + Str(UnicodeString(c.first).GetBuffer(GUTF8Encoding::GetInstance()));
        for (const std::string& bytes :
             {utf8, "\xFF\xFE" + Utf16LE(c.first), "\xFE\xFF" + Utf16BE(c.first)})
            for (bool decorated : {false, true}) {
                Reader r(bytes, nullptr, decorated);
                std::vector<std::u16string> lines;
                GString line;
                // The cap of 10 lines stops a reader that never reports the end.
                while (r.text.ReadLine(line) && lines.size() < 10)
                    lines.push_back(U(line));
                // Only the first 20 bytes go into the message, because the long case runs past
                // 1400 bytes.
                EXPECT_EQ(lines, c.second) << ::testing::PrintToString(bytes.substr(0, 20));
            }
    }
}

TEST_F(TextStreamsTest, QuotedStrings)
{
    // A quoted string must begin right at the quote. Known escapes become their characters, and \n
    // gives CR LF; an unknown escape such as \q is kept as backslash and letter. An unclosed quote
    // returns false but keeps the text read so far; without an opening quote the value is emptied
    // and nothing is consumed.
    const struct {
        std::u16string text;
        bool result;
        std::u16string value;
        std::u16string rest;  // the next word after it
    } cases[] = {
        {u"\"x\\ty\"", true, u"x\ty", u""},
        {u"\"a\\qb\"", true, u"a\\qb", u""},
        {u"\"abc", false, u"abc", u""},
        {u"abc", false, u"", u"abc"},
        {u"\"a\\nb\" next", true, u"a\r\nb", u"next"},
        {u"\"\\\"\\'\\\\\\t\\n\"", true, u"\"'\\\t\r\n", u""},
        {u"\"abc\\", false, u"abc\\", u""},
        {u"\"\"x", true, u"", u"x"},
        {u" \"a\"", false, u"", u"\"a\""},  // no quote right here
        {u"\"\u00E9\u4E2D\\\u00E9\"", true, u"\u00E9\u4E2D\\\u00E9", u""},
    };
    for (const auto& c : cases) {
        const std::string utf8 = "\xEF\xBB\xBF" + Str(UnicodeString(c.text).GetBuffer(GUTF8Encoding::GetInstance()));
        for (const std::string& bytes : {utf8, "\xFF\xFE" + Utf16LE(c.text), "\xFE\xFF" + Utf16BE(c.text)})
            for (bool decorated : {false, true}) {
                SCOPED_TRACE(::testing::PrintToString(bytes));
                Reader r(bytes, nullptr, decorated);
                // Starting from "junk" shows that the value is overwritten even when the call
                // fails.
                GString value("junk");
                EXPECT_EQ(r.text.ReadQuotedString(value), c.result);
                EXPECT_EQ(U(value), c.value);
                GString next;
                r.text.ReadString(next);
                EXPECT_EQ(U(next), c.rest);
            }
    }
}

TEST_F(TextStreamsTest, EscapeAcrossAChunkBoundary)
{
    // The reader takes 256 bytes after the opening quote: a backslash as the
    // last of them has its escaped letter in the next chunk.
    for (size_t before : {size_t(254), size_t(255), size_t(256), size_t(511)}) {
        // With 255 x's the backslash is the 256th byte after the quote, the last of the first
        // chunk. With 254 the whole escape fits in one chunk, with 256 the escape starts the next
        // chunk, and with 511 the backslash is the last byte of the second chunk.
        const std::string text = "\"" + std::string(before, 'x') + "\\n" + std::string(300, 'y') + "\" z";
        for (bool decorated : {false, true}) {
            Reader r(text, GUTF8Encoding::GetInstance(), decorated);
            GString value;
            EXPECT_TRUE(r.text.ReadQuotedString(value));
            // The value's stored bytes are compared, so the escape must become CR LF and no y may
            // be lost across the boundary.
            EXPECT_EQ(Text(value.GetEncodedBuffer()), std::string(before, 'x') + "\r\n" + std::string(300, 'y'));
            GString next;
            EXPECT_TRUE(r.text.ReadString(next));
            EXPECT_EQ(U(next), u"z");
        }
    }
}

TEST_F(TextStreamsTest, SkippingCountsUnits)
{
    for (bool utf16 : {false, true}) {
        // SkipWhitespace(false) counts space, tab and space, 3 units, and stops at CR; with true
        // it takes CR, LF, the tab and 30 spaces, 33 units. The counts are the same for one-byte
        // and UTF-16 input.
        const std::u16string text = u" \t \r\n\t" + std::u16string(30, u' ') + u"ab--+c";
        // The one-byte form narrows each unit, which works because all of them are ASCII; with no
        // mark, the platform code page reads them.
        const std::string bytes = utf16 ? "\xFF\xFE" + Utf16LE(text) : std::string(text.begin(), text.end());
        Reader r(bytes, nullptr, true);
        EXPECT_EQ(r.text.SkipWhitespace(false), 3);
        EXPECT_EQ(r.text.SkipWhitespace(false), 0) << "a line end stops the blanks";
        EXPECT_EQ(r.text.SkipWhitespace(true), 33);
        GString s;
        // Reading stops before the first '-'; SkipChars then takes "--+", 3 units, which leaves
        // "c".
        EXPECT_TRUE(r.text.ReadTillTerminator(GString("-+"), s));
        EXPECT_EQ(U(s), u"ab");
        EXPECT_EQ(r.text.SkipChars(GString("+-")), 3);
        EXPECT_EQ(r.text.Read(5, s), 1);
        EXPECT_EQ(U(s), u"c");
        EXPECT_EQ(r.text.Read(5, s), -1);
        EXPECT_EQ(U(s), u"c") << "left alone at the end";
    }
}

TEST_F(TextStreamsTest, InvalidTextBecomesAnEmptyString)
{
    // After "ab", FF and FE are never valid UTF-8, and C3 followed by a space is not either, so
    // the first word decodes to nothing. The read still succeeds, and the next word comes through
    // intact.
    Reader r("ab\xFF\xFE\xC3 next", GUTF8Encoding::GetInstance(), false);
    GString s("junk");
    EXPECT_TRUE(r.text.ReadString(s));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_TRUE(r.text.ReadString(s));
    EXPECT_EQ(U(s), u"next");
}

TEST_F(TextStreamsTest, OddLastByteOfUTF16IsDropped)
{
    // a and b take two bytes each after the mark; the lone final byte cannot form a unit, so a
    // request for 10 gives 2.
    Reader r("\xFF\xFE" "a\0b\0c"s, nullptr, false);
    GString s;
    EXPECT_EQ(r.text.Read(10, s), 2);
    EXPECT_EQ(U(s), u"ab");
}

TEST_F(TextStreamsTest, AsAStreamItPassesRawBytesAndCannotGoBack)
{
    Reader r("\xFF\xFE" "a\0b\0"s, nullptr, false);
    // A null clone means this stream cannot be copied.
    EXPECT_EQ(r.text.CreateClone(), nullptr);
    GBuffer raw;
    // Reading into a GBuffer skips decoding: the bytes after the mark come back as they are.
    EXPECT_EQ(r.text.Read(raw, 3), 3);
    EXPECT_EQ(Str(raw), "a\0b"s) << "after the mark, not converted";
    // Reset leaves the position after "a\0b", so Unread(1) steps back one byte onto 'b', and the
    // roll-back point is set there.
    r.text.Reset();
    EXPECT_EQ(r.text.Unread(1), 1);
    r.text.SetRollBackPoint();
    EXPECT_EQ(r.text.Read(raw, 10), 2);
    // RollBack reports the 2 bytes it gives back, so ReadString then decodes "b\0" as the word b.
    EXPECT_EQ(r.text.RollBack(), 2);
    GString s;
    EXPECT_TRUE(r.text.ReadString(s));
    EXPECT_EQ(U(s), u"b");
}

std::string Written(GEncoding* encoding, const std::function<void(GText2BinStream&)>& write)
{
    GBuffer out;
    {
        // The writer lives in the inner scope, so it has ended before out is turned into a string.
        GText2BinStream text(new GMemoryOutStream(out), encoding);
        write(text);
    }
    return Str(out);
}

TEST_F(TextStreamsTest, WriterMarksOnlyUTF16)
{
    auto line = [](GText2BinStream& t) {
        t.Write("ab");
        t.WriteEOL();
    };
    // Only Unicode output starts with FF FE; WriteEOL writes CR LF in the units of each encoding.
    EXPECT_EQ(Written(GUnicodeEncoding::GetInstance(), line), "\xFF\xFE" "a\0b\0\r\0\n\0"s);
    EXPECT_EQ(Written(GUTF8Encoding::GetInstance(), line), "ab\r\n");
    EXPECT_EQ(Written(GWinAnsiEncoding::GetInstance(), line), "ab\r\n");
    EXPECT_EQ(Written(GUTF8Encoding::GetInstance(),
                      [](GText2BinStream& t) {
                          // With false no mark is written, so "a" goes out bare; the later call
                          // with true writes FF FE at that point, after the text.
                          t.SetEncoding(GUnicodeEncoding::GetInstance(), false);
                          t.Write("a");
                          t.SetEncoding(GUnicodeEncoding::GetInstance(), true);
                      }),
              "a\0\xFF\xFE"s);
}

TEST_F(TextStreamsTest, WriterConvertsAndQuotes)
{
    // WriteQuotedString escapes tab, quote and backslash, and turns both CR LF and a lone LF into
    // \n. Plain Write passes every character through and converts é to the code page byte E9. The
    // CJK character comes out as 2D 4E after the mark.
    const GString text = UnicodeString(u"a\tb\"c\\d\r\ne\nf\u00E9");
    EXPECT_EQ(Written(GUTF8Encoding::GetInstance(), [&](GText2BinStream& t) { t.WriteQuotedString(text); }),
              "\"a\\tb\\\"c\\\\d\\ne\\nf\xC3\xA9\"");
    EXPECT_EQ(Written(GWinAnsiEncoding::GetInstance(), [&](GText2BinStream& t) { t.Write(text); }),
              "a\tb\"c\\d\r\ne\nf\xE9");
    EXPECT_EQ(Written(GUnicodeEncoding::GetInstance(), [&](GText2BinStream& t) { t.Write(UnicodeString(u"\u4E2D")); }),
              "\xFF\xFE\x2D\x4E");
}

TEST_F(TextStreamsTest, WriterPassesOnlyWritesAndDeletesAnOwnedTarget)
{
    int deletions = 0;
    auto* target = new RecordingOutStream(&deletions);
    // The target claims 7 bytes for a 3-byte write, and the writer returns that count unchanged.
    target->answer = 7;
    {
        GText2BinStream text(target, GUTF8Encoding::GetInstance());
        EXPECT_EQ(text.Write(Buf("xyz")), 7);
        text.Flush();
        text.Reset();
        EXPECT_EQ(text.Skip(4), 0);
        // Flush, Reset and Skip do not reach the target: its counters stay 0, and Skip gives 0.
        EXPECT_EQ(target->flushes, 0);
        EXPECT_EQ(target->resets, 0);
    }
    EXPECT_EQ(deletions, 1);
    RecordingOutStream borrowed(&deletions);
    { GText2BinStream text(borrowed, GUTF8Encoding::GetInstance()); }
    // A target given by pointer is deleted with the writer, but one given by reference is not, so
    // the count stays 1.
    EXPECT_EQ(deletions, 1);
}

// Each line end of the dictionary text form (CR LF, LF CR, CR, LF; a pair
// counts once) as CR LF.
std::u16string WithCRLF(const std::u16string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n') {
            out += c;
            continue;
        }
        // A different line-end character right after this one joins it as a pair, while two of the
        // same stay two ends: CR LF and LF CR each give one CR LF, but LF LF gives two.
        if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c)
            ++i;
        out += u"\r\n";
    }
    return out;
}

// Random texts with every character the escapes concern, written quoted and
// read back: identical once each line end is the platform's CR LF.
TEST_F(TextStreamsTest, QuotedRoundTrips)
{
    // The fixed seed makes failures repeatable. The alphabet holds every character an escape
    // concerns, an n that must not become a line end, and characters of two and three UTF-8 bytes.
    std::mt19937 gen(135);
    const std::u16string alphabet = u"ab \t\"\\\r\n'xn\u00E9\u4E2D";
    for (GEncoding* encoding : {static_cast<GEncoding*>(GUnicodeEncoding::GetInstance()),
                                static_cast<GEncoding*>(GUTF8Encoding::GetInstance())})
        for (int i = 0; i < 100; ++i) {
            std::u16string value;
            // Values run up to 599 characters, so many of them cross the reader's 256-byte chunks.
            for (size_t n = gen() % 600; n > 0; --n)
                value += alphabet[gen() % alphabet.size()];
            const std::string bytes = Written(encoding, [&](GText2BinStream& t) {
                t.WriteQuotedString(UnicodeString(value));
                t.Write(" tail");
            });
            Reader r(bytes, encoding, true);
            GString back;
            ASSERT_TRUE(r.text.ReadQuotedString(back));
            // Every line end in the value, lone or paired, comes back as one CR LF, which WithCRLF
            // reproduces.
            EXPECT_EQ(U(back), WithCRLF(value)) << i;
            GString tail;
            EXPECT_TRUE(r.text.ReadString(tail));
            EXPECT_EQ(U(tail), u"tail");
        }
}

}  // namespace
