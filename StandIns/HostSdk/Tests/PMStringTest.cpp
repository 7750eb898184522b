// Host strings: UTF-8 read through a pointer stream as the plug-in hands text
// to the host (encoding 3), including text above U+FFFF in four-byte form and
// as three-byte surrogate halves, and the plain assignment before it.
#include "HostSdkFixture.h"
#include "IDFile.h"
#include "IPMStream.h"
#include "PMString.h"
#include "StreamUtil.h"
#include "Utf8Text.h"

using HostSdk::Utf8Text;

namespace {

// What the plug-in does: assign the bytes plainly, then read them again as
// UTF-8 from a stream over them, and mark the string not translatable.
PMString ThroughStream(std::string bytes)
{
    // First the bytes go in one per character. Then a write stream is laid over the buffer of the
    // by-value copy, and the read replaces the text with those bytes decoded as UTF-8. The size
    // excludes the terminating zero.
    PMString text(bytes.c_str());
    IPMStream* stream = StreamUtil::CreatePointerStreamWrite(&bytes[0], static_cast<int32_t>(bytes.size()));
    text.ReadPlatformWriteUnicode(stream, PMString::kEncodingUTF8);
    stream->Release();
    // Set after the read, and each round trip checks that the read left it kFalse.
    text.SetTranslatable(kFalse);
    return text;
}

// Also checks that the reported count matches NumUTF16TextChars and that the buffer is
// zero-terminated one unit past the count. Then it copies the units out.
std::u16string Units(const PMString& text)
{
    int32_t count = 0;
    const char16_t* units = text.GrabUTF16Buffer(&count);
    EXPECT_EQ(count, text.NumUTF16TextChars());
    EXPECT_EQ(units[count], u'\0');
    return std::u16string(units, static_cast<size_t>(count));
}

struct RoundTrip {
    const char* name;
    const char* utf8;
    const char16_t* utf16;
};

// UTF-16 written out by hand from the characters' code points.
const RoundTrip kRoundTrips[] = {
    {"ASCII", "Export to Ostrane...", u"Export to Ostrane..."},
    {"Latin", "Gr\xC3\xB6\xC3\x9F" "e \xC3\xA9t\xC3\xA9", u"Gr\u00F6\u00DFe \u00E9t\u00E9"},
    {"Greek and Cyrillic", "\xCE\xB1\xCE\xB2 \xD0\x96", u"\u03B1\u03B2 \u0416"},
    {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", u"\u65E5\u672C\u8A9E"},
    {"Arabic", "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A", u"\u0639\u0631\u0628\u064A"},
    {"emoji", "a\xF0\x9F\x98\x80z", u"a\xD83D\xDE00z"},
    {"CJK extension B", "\xF0\xA0\x80\x80", u"\xD840\xDC00"},
    {"last plane", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
};

}  // namespace

TEST_F(HostSdkTest, NonLatinTextRoundTripsThroughTheStream)
{
    // Each entry must give the expected UTF-16 and encode back to exactly its input bytes. The
    // check for balance shows that each stream's reference was given back.
    for (const RoundTrip& entry : kRoundTrips) {
        SCOPED_TRACE(entry.name);
        const PMString text = ThroughStream(entry.utf8);
        EXPECT_EQ(Units(text), std::u16string(entry.utf16));
        EXPECT_EQ(Utf8Text::Encode(text), entry.utf8);
        EXPECT_EQ(text.IsTranslatable(), kFalse);
    }
    EXPECT_TRUE(HostSdk::Ledger::Get().IsBalanced()) << HostSdk::Ledger::Get().GetSummary();
}

TEST_F(HostSdkTest, ThreeByteSurrogateHalvesArePairedAsTheirCharacter)
{
    const struct {
        const char* halves;
        const char16_t* utf16;
    } cases[] = {
        {"a\xED\xA0\xBD\xED\xB8\x80z", u"a\xD83D\xDE00z"},  // U+1F600
        {"\xED\xA1\x80\xED\xB0\x80", u"\xD840\xDC00"},       // U+20000
        {"\xED\xAF\xBF\xED\xBF\xBF", u"\xDBFF\xDFFF"},       // U+10FFFF
    };
    for (const auto& entry : cases) {
        const PMString text = ThroughStream(entry.halves);
        EXPECT_EQ(Units(text), std::u16string(entry.utf16));
        // Written back in the four-byte form.
        EXPECT_EQ(Utf8Text::Decode(Utf8Text::Encode(text)), std::u16string(entry.utf16));
    }
}

TEST_F(HostSdkTest, MalformedBytesAndLoneHalvesBecomeReplacementCharacters)
{
    const struct {
        const char* name;
        std::string bytes;
        const char16_t* utf16;
    } cases[] = {
        {"lone high half", "\xED\xA0\xBD" "a", u"\uFFFDa"},
        {"lone low half", "a\xED\xB8\x80", u"a\uFFFD"},
        {"high half then a four-byte character", "\xED\xA0\xBD\xF0\x9F\x98\x80",
         u"\uFFFD\xD83D\xDE00"},
        {"two high halves", "\xED\xA0\xBD\xED\xA0\xBD\xED\xB8\x80", u"\uFFFD\xD83D\xDE00"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"cut short", "a\xE6\x97", u"a\uFFFD"},
        {"stray continuation", "\x80" "b", u"\uFFFDb"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF", u"\uFFFD"},
    };
    // Each bad byte yields its own U+FFFD. So the two-, three- and four-byte bad sequences give
    // two, three and four replacements. A sequence cut short gives one. A lone half before a valid
    // character or a pair is replaced, and the character or pair that follows still decodes.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(Units(ThroughStream(entry.bytes)), std::u16string(entry.utf16));
    }
}

TEST_F(HostSdkTest, ReadingStopsAtAZeroByteAndTheStreamEnd)
{
    char bytes[] = {'a', 'b', '\0', 'c', 'd'};
    PMString text;
    IPMStream* stream = StreamUtil::CreatePointerStreamWrite(bytes, 5);
    text.ReadPlatformWriteUnicode(stream, PMString::kEncodingUTF8);
    stream->Release();
    // The zero byte ends the text even though the stream holds five bytes.
    EXPECT_EQ(Units(text), u"ab");

    char noZero[] = {'x', 'y', 'z'};
    // A stream of length 2 over three bytes reads just two, with no zero byte needed. The read
    // replaces the text rather than appending, so "ab" is gone.
    stream = StreamUtil::CreatePointerStreamWrite(noZero, 2);
    text.ReadPlatformWriteUnicode(stream, PMString::kEncodingUTF8);
    stream->Release();
    EXPECT_EQ(Units(text), u"xy");
}

TEST_F(HostSdkTest, PlainAssignmentTakesEachByteAsACharacter)
{
    PMString text("Gr\xF6\xDF" "e");
    // Each byte becomes the UTF-16 unit of the same value, so the two UTF-8 bytes assigned next
    // give two characters. Plain strings start translatable.
    EXPECT_EQ(Units(text), u"Gr\u00F6\u00DFe");
    EXPECT_EQ(text.IsTranslatable(), kTrue);
    text = "\xC3\xA9";
    EXPECT_EQ(Units(text), u"\u00C3\u00A9");
    // The platform encoding reads the stream the same way.
    char bytes[] = {'\xE9', 't', '\xE9'};
    IPMStream* stream = StreamUtil::CreatePointerStreamWrite(bytes, 3);
    text.ReadPlatformWriteUnicode(stream, PMString::kEncodingPlatform);
    stream->Release();
    EXPECT_EQ(Units(text), u"\u00E9t\u00E9");
}

TEST_F(HostSdkTest, APointerStreamWritesIntoItsMemoryAsFarAsItReaches)
{
    char bytes[4] = {'a', 'b', 'c', 'd'};
    IPMStream* stream = StreamUtil::CreatePointerStreamWrite(bytes, 3);
    const uint8_t data[5] = {'1', '2', '3', '4', '5'};
    // Of five bytes only three fit, so Write returns 3 and the next Write returns 0. Reading this
    // write stream gives 0. The fourth byte of memory stays 'd'.
    EXPECT_EQ(stream->Write(data, 5), 3);
    EXPECT_EQ(stream->Write(data, 1), 0);
    uint8_t read[2] = {};
    EXPECT_EQ(stream->Read(read, 2), 0);
    stream->Release();
    EXPECT_EQ(std::string(bytes, 4), "123d");
    // With null memory no stream is made, so there is nothing to release.
    EXPECT_EQ(StreamUtil::CreatePointerStreamWrite(nullptr, 3), nullptr);
    EXPECT_TRUE(HostSdk::Ledger::Get().IsBalanced());
}

// A plain TEST without the fixture, so nothing resets the ledger or host here. IDFile keeps the
// path text. Assigning to the copy leaves the original unchanged. The two-argument constructor
// takes just the first two units.
TEST(PMStringValueTest, FilesAndCopiesKeepTheText)
{
    const PMString path(u"C:\\Users\\\u00E9l\u00E8ve\\doc.pdf");
    const IDFile file(path);
    EXPECT_EQ(file.GetString(), path);
    PMString copy = path;
    EXPECT_EQ(copy, path);
    copy = "other";
    EXPECT_NE(copy, path);
    EXPECT_TRUE(kNullString.IsEmpty());
    EXPECT_EQ(PMString(u"abc", 2), PMString("ab"));
}
