// GString's comparisons, hash and UTF-16 form read straight from the bytes
// must agree with the way through the conversion and composition: a table of
// texts that sit on either side of every shortcut, and random texts in
// several encodings, compared both ways against the converted forms.
#include <random>

#include "StringTestSupport.h"

namespace {

using GStringFastPathsTest = StringsTest;

// The composed UTF-16 form as the conversion makes it, and its result.
GBuffer ConvertedForm(const GString& text, int32_t* result = nullptr)
{
    GUnicodeEncoding* unicode = GUnicodeEncoding::GetInstance();
    GBuffer utf16;
    int32_t converted = 1;
    const GEncoding* encoding = text.GetEncoding().Get();
    if (!encoding)
        utf16.Clear();
    else if (encoding == unicode)
        utf16 = text.GetEncodedBuffer();
    else {
        converted = encoding->ConvertTo(text.GetEncodedBuffer(), unicode, utf16);
        unicode->EnsureComposedUnicode(utf16);
    }
    if (result)
        *result = converted;
    return utf16;
}

// GBuffer's hash as the byte loop the dictionaries and stored orders rely on.
uint32_t ByteLoopHash(const unsigned char* bytes, int32_t count)
{
    uint32_t h = uint32_t(count);
    for (int32_t i = 0; i < count; ++i)
        h = (h >> 28) ^ (h << 4) ^ bytes[i];
    return h;
}

uint32_t ByteLoopHash(const GBuffer& bytes)
{
    return ByteLoopHash(bytes.GetRawData(), bytes.GetLength());
}

int Order(const GBuffer& a, const GBuffer& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Every answer GString gives about the pair against the converted forms.
void ExpectSameAsConverted(const GString& a, const GString& b, const std::string& what)
{
    const GBuffer first = ConvertedForm(a);
    const GBuffer second = ConvertedForm(b);
    const int order = Order(first, second);
    // Strings of one encoding are equal by their bytes; the order is always
    // that of the converted forms.
    const bool equal = a.GetEncoding().Get() == b.GetEncoding().Get()
                           ? a.GetEncodedBuffer() == b.GetEncodedBuffer()
                           : order == 0;
    EXPECT_EQ(a == b, equal) << what;
    EXPECT_EQ(a != b, !equal) << what;
    EXPECT_EQ(a < b, order < 0) << what;
    EXPECT_EQ(a > b, order > 0) << what;
    EXPECT_EQ(b < a, order > 0) << what;
    EXPECT_EQ(a <= b, order <= 0) << what;
    EXPECT_EQ(a >= b, order >= 0) << what;
}

void ExpectFormAndHashAsConverted(const GString& text, const std::string& what)
{
    int32_t result = 0;
    const GBuffer form = ConvertedForm(text, &result);
    EXPECT_EQ(text.GetHash(), ByteLoopHash(form)) << what;
    GBuffer out("old");
    EXPECT_EQ(text.GetBuffer(out, GUnicodeEncoding::GetInstance()), result) << what;
    EXPECT_EQ(BytesOf(out), BytesOf(form)) << what;
}

// Strings keep their bytes: only Unicode text would be composed on the way
// in, and it is kept as it is, to compare uncomposed UTF-16 too.
bool Composes(const GEncoding* encoding)
{
    return encoding != GUnicodeEncoding::GetInstance();
}

struct Sample {
    std::string bytes;
    const GEncoding* encoding;
    const char* what;
};

std::vector<Sample> Samples()
{
    const GEncoding* ascii = GASCIIEncoding::GetInstance();
    const GEncoding* utf8 = GUTF8Encoding::GetInstance();
    const GEncoding* winAnsi = GWinAnsiEncoding::GetInstance();
    const GEncoding* macRoman = GMacRomanEncoding::GetInstance();
    const GEncoding* standard = GStandardEncoding::GetInstance();
    const GEncoding* pdfDoc = GPDFDocEncoding::GetInstance();
    const GEncoding* platform = GPlatformEncoding::GetInstance();
    const GEncoding* shiftJIS = GShiftJISEncoding::GetInstance();
    const GEncoding* unicode = GUnicodeEncoding::GetInstance();
    auto utf16 = [](const std::u16string& units) {
        return std::string(reinterpret_cast<const char*>(units.data()), 2 * units.size());
    };
    return {
        {"", ascii, "empty ASCII"},
        {"", utf8, "empty UTF-8"},
        {"key1", ascii, "ASCII"},
        {"key1", utf8, "ASCII in UTF-8"},
        {"key10", winAnsi, "ASCII in WinAnsi"},
        {"key1", macRoman, "ASCII in MacRoman"},
        {"key1", platform, "ASCII in the system code page"},
        {"key1", shiftJIS, "ASCII in Shift-JIS"},
        {"key1", unicode, "ASCII in UTF-16"},
        {"Preferences/General/Measurement unit 12", ascii, "long ASCII"},
        {"Preferences/General/Measurement unit 12", utf8, "long ASCII in UTF-8"},
        {"it's `quoted'", standard, "Standard encoding: quotes are not ASCII's"},
        {"it's `quoted'", ascii, "the same bytes in ASCII"},
        {"\x18\x19 breve", pdfDoc, "PDFDoc's accents below 0x20"},
        {"\x18\x19 breve", ascii, "the same bytes in ASCII"},
        {"caf\xC3\xA9", utf8, "UTF-8 with a precomposed letter"},
        {"caf\xE9", winAnsi, "the same text in WinAnsi"},
        {"caf\xE9", platform, "the same text in code page 1252"},
        {"cafe\xCC\x81", utf8, "UTF-8 with a combining accent"},
        {utf16(u"cafe\u0301"), unicode, "UTF-16 with a combining accent, kept"},
        {utf16(u"caf\u00E9"), unicode, "UTF-16 precomposed"},
        {"Gr\xC3\xB6\xC3\x9F" "e", utf8, "UTF-8 below U+0300"},
        {"\xC4\x80\xC5\xBF", utf8, "UTF-8 Latin Extended-A"},
        {"\xE2\x82\xAC 5", utf8, "UTF-8 euro sign"},
        {"\x80 5", winAnsi, "WinAnsi euro sign"},
        {"a\x00" "b", utf8, "UTF-8 with a zero byte"},
        {"a\xC0\x80" "b", utf8, "UTF-8 with an overlong zero"},
        {"ab\xC3", utf8, "UTF-8 cut in a sequence"},
        {"ab\x80" "cd", utf8, "UTF-8 with a stray follower"},
        {"ab\xF0\x9F\x98\x80", utf8, "UTF-8 four-byte form"},
        {"a\x00" "b", ascii, "ASCII with a zero byte"},
        {"ab\x82\xA0\x5C", shiftJIS, "Shift-JIS with an ASCII-range trail byte"},
        {std::string("ab\x00", 3), unicode, "UTF-16 of an odd length"},
        {"\x7F\x01", ascii, "ASCII's ends"},
        {"\x7F\x01", utf8, "the same in UTF-8"},
    };
}

TEST_F(GStringFastPathsTest, TableOfTextsAgreesWithTheConvertedForms)
{
    std::vector<GString> strings;
    std::vector<std::string> names;
    for (const Sample& sample : Samples()) {
        strings.emplace_back(reinterpret_cast<const unsigned char*>(sample.bytes.data()),
                             int32_t(sample.bytes.size()), sample.encoding, Composes(sample.encoding));
        ASSERT_EQ(strings.back().GetEncoding().Get(), sample.encoding) << sample.what;
        names.push_back(sample.what);
    }
    strings.emplace_back();
    names.push_back("no encoding");
    for (size_t i = 0; i < strings.size(); ++i) {
        ExpectFormAndHashAsConverted(strings[i], names[i]);
        for (size_t j = 0; j < strings.size(); ++j)
            ExpectSameAsConverted(strings[i], strings[j], names[i] + " / " + names[j]);
    }
    // The shortcuts are taken where they must agree: ASCII against its UTF-8
    // copy, composed against combining forms.
    EXPECT_EQ(strings[2], strings[3]);
    EXPECT_FALSE(strings[15] < strings[18] || strings[18] < strings[15]) << "composed in the conversion";
    EXPECT_EQ(strings[16], strings[18]) << "composed in the conversion";
    EXPECT_NE(strings[18], strings[19]) << "UTF-16 text is compared as it is";
}

TEST_F(GStringFastPathsTest, RandomTextsInSeveralEncodingsAgreeBothWays)
{
    const GEncoding* encodings[] = {
        GASCIIEncoding::GetInstance(), GUTF8Encoding::GetInstance(), GWinAnsiEncoding::GetInstance(),
        GMacRomanEncoding::GetInstance(), GPlatformEncoding::GetInstance(),
        GShiftJISEncoding::GetInstance(), GUnicodeEncoding::GetInstance(),
        GStandardEncoding::GetInstance(),
    };
    // Mostly a few ASCII letters, so that texts often share long prefixes;
    // now and then a byte above 127, a zero or a UTF-8 sequence.
    const std::vector<std::string> pieces = {
        "a", "b", "k", "e", "y", "0", "1", " ", "\x7F", "\xC3\xA9", "\xCC\x81", "\xC5\xBF",
        "\xE2\x82\xAC", "\xE9", "\x82\xA0", "\x80", std::string(1, '\0'), "\xC3",
    };
    std::mt19937 random(20261214);
    std::vector<GString> strings;
    for (int i = 0; i < 300; ++i) {
        std::string bytes;
        const int length = int(random() % 12);
        const bool plain = random() % 2 == 0;
        for (int k = 0; k < length; ++k)
            bytes += pieces[random() % (plain ? 8 : pieces.size())];
        const GEncoding* encoding = encodings[random() % (sizeof encodings / sizeof *encodings)];
        if (encoding == GUnicodeEncoding::GetInstance() && bytes.size() % 2 != 0 && random() % 4 != 0)
            bytes += 'z';
        strings.emplace_back(reinterpret_cast<const unsigned char*>(bytes.data()),
                             int32_t(bytes.size()), encoding, Composes(encoding));
    }
    for (size_t i = 0; i < strings.size(); ++i) {
        const std::string what = "text " + std::to_string(i);
        ExpectFormAndHashAsConverted(strings[i], what);
        for (size_t j = i; j < strings.size(); ++j)
            ExpectSameAsConverted(strings[i], strings[j], what + " / " + std::to_string(j));
    }
}

TEST_F(GStringFastPathsTest, AsciiCompatibilityIsFoundByConverting)
{
    EXPECT_TRUE(GASCIIEncoding::GetInstance()->IsASCIICompatible());
    EXPECT_TRUE(GPlatformEncoding::GetInstance()->IsASCIICompatible());
    EXPECT_FALSE(GStandardEncoding::GetInstance()->IsASCIICompatible()) << "0x27 is quoteright";
    EXPECT_TRUE(GPDFDocEncoding::GetInstance()->IsASCIICompatible()) << "its accents lie below 0x20";
    // Asked again: the same answer.
    EXPECT_FALSE(GStandardEncoding::GetInstance()->IsASCIICompatible());
}

// One text in every form the comparisons meet: its UTF-8 bytes in the UTF-8
// and ASCII encodings (the ASCII one reads the bytes above 0x7F as the default
// character), as WinAnsi bytes, and its UTF-16 form in the Unicode encoding,
// both as converted and composed.
void AddInEveryForm(const std::string& utf8, std::vector<GString>& strings, std::vector<std::string>& names)
{
    const std::string name = "\"" + utf8 + "\"";
    strings.push_back(EncodedString(utf8, GUTF8Encoding::GetInstance()));
    names.push_back(name + " in UTF-8");
    strings.push_back(EncodedString(utf8, GASCIIEncoding::GetInstance()));
    names.push_back(name + " in ASCII");
    strings.push_back(EncodedString(utf8, GWinAnsiEncoding::GetInstance()));
    names.push_back(name + " in WinAnsi");
    GBuffer utf16;
    GUTF8Encoding::GetInstance()->ConvertTo(GBuffer(reinterpret_cast<const unsigned char*>(utf8.data()),
                                                    int32_t(utf8.size())),
                                            GUnicodeEncoding::GetInstance(), utf16);
    strings.emplace_back(utf16, GUnicodeEncoding::GetInstance(), false);
    names.push_back(name + " in UTF-16 as converted");
    strings.emplace_back(utf16, GUnicodeEncoding::GetInstance(), true);
    names.push_back(name + " in UTF-16 composed");
}

void ExpectAllAsConverted(const std::vector<GString>& strings, const std::vector<std::string>& names)
{
    for (size_t i = 0; i < strings.size(); ++i) {
        ExpectFormAndHashAsConverted(strings[i], names[i]);
        for (size_t j = 0; j < strings.size(); ++j)
            ExpectSameAsConverted(strings[i], strings[j], names[i] + " / " + names[j]);
    }
}

// Texts after a shared start, chosen for what the shortcuts turn on: the
// first difference, accents below U+0300, combining marks right after the
// shared start (they compose with its last character), composition of two
// characters that both lie above U+0300, ends, zeros, faults and overlong
// forms, and units that differ only in their high byte.
// The bytes of a literal, zero bytes in it included.
template <size_t N>
std::string Bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

std::vector<std::string> Endings()
{
    return {
        Bytes(""), Bytes("u"), Bytes("unit 9"), Bytes("unit 10"), Bytes("unit 1"), Bytes("unit 1 "),
        Bytes("Gr\xC3\xB6\xC3\x9F" "e 1"), Bytes("Gr\xC3\xB6\xC3\x9F" "e 2"),
        Bytes("Gro\xCC\x88\xC3\x9F" "e 1"), Bytes("Gro\xCC\x88sse"),
        Bytes("e\xCC\x81"), Bytes("\xC3\xA9"), Bytes("e"), Bytes("f"), Bytes("e\xCC\x81\xCC\xA3"),
        Bytes("e\xCC\xA3\xCC\x81"), Bytes("\xCC\x81"),
        Bytes("<\xCC\xB8"), Bytes("<"), Bytes("\xE2\x89\xAE"), Bytes("=\xCC\xB8x"),
        Bytes("x\x00y"), Bytes("x\x00"), Bytes("x"), Bytes("x\x00\xCC\x81"),
        Bytes("\xE1\x84\x80\xE1\x85\xA1"), Bytes("\xEA\xB0\x80"), Bytes("\xE1\x84\x80"),
        Bytes("\xD0\x9F\xD1\x80\xD0\xB8"), Bytes("\xD0\x9F\xD1\x80\xD0\xBE"), Bytes("\xD0\x9F\xD1\x80"),
        Bytes("ab\xC3"), Bytes("ab\xC3("), Bytes("ab\xE2\x82x"), Bytes("ab\xE2\x82\xAC"), Bytes("ab\x80"),
        Bytes("ab\xF0\x9F\x98\x80"), Bytes("\xC1\x81"), Bytes("A"), Bytes("x\xC5\x81"), Bytes("xA"),
        Bytes("xB"), Bytes("\x7F"), Bytes("\x07\x1F"), Bytes("\x80\x81"), Bytes("@@"),
        // A combining mark after a character of two or three bytes.
        Bytes("\xC3\xA9\xCC\x81"), Bytes("\xC1\x81\xCC\x81"), Bytes("\xE0\x81\x81\xCC\x81"),
        Bytes("\xE2\x82\xAC\xCC\x81"),
    };
}

TEST_F(GStringFastPathsTest, SharedStartsThenEveryKindOfDifferenceAgreeWithTheConvertedForms)
{
    // The starts put the ending's first character on either side of a block
    // of eight bytes, and after a first one.
    for (const char* stem : {"", "k", "abcdefg", "abcdefgh", "Preferences/Gen", "Preferences/General/"}) {
        std::vector<GString> strings;
        std::vector<std::string> names;
        for (const std::string& ending : Endings())
            AddInEveryForm(stem + ending, strings, names);
        ExpectAllAsConverted(strings, names);
    }
}

// A piece of UTF-8 text for the random texts: mostly ASCII letters, so that
// texts share long starts, and now and then what composes, an accent, a
// zero, a fault or a byte above 0x7F.
std::string RandomPiece(std::mt19937& random)
{
    static const char* const cRare[] = {
        "\xCC\x81", "\xCC\x88", "\xCC\xA3", "\xCC\xB8", "\xC3\xA9", "\xC3\xB6", "\xC5\x81", "\xD0\x9F",
        "\xE1\x84\x80", "\xE1\x85\xA1", "\xE2\x82\xAC", "\xC3", "\x80", "\xC1\x81", "<", "=", "\x07",
    };
    const unsigned pick = random() % 24;
    if (pick < 16)
        return std::string(1, "abeoxyz0123 /<=A"[pick]);
    if (pick == 16)
        return std::string(1, '\0');
    return cRare[random() % (sizeof cRare / sizeof *cRare)];
}

TEST_F(GStringFastPathsTest, RandomTextsWithSharedStartsAgreeWithTheConvertedForms)
{
    std::mt19937 random(20261215);
    const std::string stems[] = {"", "Preferences/General/", "abcdefg", "Gr\xC3\xB6\xC3\x9F" "e/"};
    std::vector<GString> strings;
    std::vector<std::string> names;
    for (int i = 0; i < 90; ++i) {
        std::string text = stems[random() % 4];
        const int pieces = int(random() % 14);
        for (int k = 0; k < pieces; ++k)
            text += RandomPiece(random);
        AddInEveryForm(text, strings, names);
    }
    for (size_t i = 0; i < strings.size(); ++i) {
        ExpectFormAndHashAsConverted(strings[i], names[i]);
        for (size_t j = i; j < strings.size(); ++j)
            ExpectSameAsConverted(strings[i], strings[j], names[i] + " / " + names[j]);
    }
}

// Bytes as hexadecimal pairs, for messages.
std::string Hex(const std::string& bytes)
{
    static const char cDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char byte : bytes) {
        hex += cDigits[static_cast<unsigned char>(byte) >> 4];
        hex += cDigits[static_cast<unsigned char>(byte) & 15];
        hex += ' ';
    }
    return hex;
}

// Characters of two bytes on every side of the eight-byte words the hash
// reads: below U+0080 (overlong), below U+0100, with a high byte, the last
// below U+0300 and the first combining one, the last of two bytes; beside
// them what ends the words' shortcut: three bytes, a stray follower, a cut
// sequence, a zero.
TEST_F(GStringFastPathsTest, TwoByteCharactersAtEveryPlaceOfAWordHashAsConverted)
{
    const std::vector<std::string> characters = {
        "\xC3\xA9", "\xC3\x9F", "\xC2\x80", "\xC0\x80", "\xC1\xBF", "\xC4\x80", "\xC5\xBF", "\xCB\xBF",
        "\xCC\x80", "\xCC\x81", "\xDF\xBF", "\xD0\x9F", "\xE2\x82\xAC", "\x80", std::string(1, '\0'),
    };
    const std::vector<std::string> after = {"", "x", "\xC3\xB6", "\xCC\x88", "\xC3", "defghijk", "\xC4\x81yz"};
    for (int lead = 0; lead < 17; ++lead)
        for (const std::string& character : characters)
            for (const std::string& next : after) {
                const std::string text = std::string("abcdefghijklmnopq").substr(0, size_t(lead)) + character + next;
                for (const GEncoding* encoding : {static_cast<const GEncoding*>(GUTF8Encoding::GetInstance()),
                                                  static_cast<const GEncoding*>(GASCIIEncoding::GetInstance())})
                    ExpectFormAndHashAsConverted(EncodedString(text, encoding),
                                                 std::to_string(lead) + " letters, then " + Hex(character) +
                                                     ", then " + Hex(next));
            }
    // Random runs of such characters, mostly of two bytes.
    std::mt19937 random(20261216);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int pieces = int(random() % 24);
        for (int k = 0; k < pieces; ++k) {
            const unsigned pick = random() % 8;
            if (pick < 3)
                text += char('a' + random() % 26);
            else if (pick < 7)
                text += char(0xC0 + random() % 12) + std::string(1, char(0x80 + random() % 64));
            else
                text += characters[random() % characters.size()];
        }
        ExpectFormAndHashAsConverted(EncodedString(text, GUTF8Encoding::GetInstance()), "random " + Hex(text));
    }
}

// Texts that differ at every place of every length up to seventy bytes, or
// end there, ordered as their converted forms: the blocks the common start is
// found by, and the bytes on either side of the difference.
TEST_F(GStringFastPathsTest, TextsThatDifferAtEveryPlaceOrderAsConverted)
{
    const std::string base = "Preferences/General/Measurement unit 12345/Preferences/General/Measur";
    for (size_t length = 0; length <= base.size(); ++length) {
        const std::string text = base.substr(0, length);
        for (const GEncoding* encoding : {static_cast<const GEncoding*>(GUTF8Encoding::GetInstance()),
                                          static_cast<const GEncoding*>(GASCIIEncoding::GetInstance())}) {
            const GString original = EncodedString(text, encoding);
            for (size_t at = 0; at <= length; ++at) {
                const std::string what = std::to_string(length) + " bytes, changed at " + std::to_string(at);
                for (const std::string& by : {std::string("!"), std::string("~"), std::string("\xC3\xA9"),
                                              std::string("\xCC\x81"), std::string("\x01"), std::string("")}) {
                    std::string changed = text.substr(0, at) + by;
                    if (at < length && !by.empty())
                        changed += text.substr(at + 1);
                    ExpectSameAsConverted(original, EncodedString(changed, encoding), what + " to " + Hex(by));
                }
            }
        }
    }
}

// Puts the default character back when a test ends.
class DefaultCharacterKept {
public:
    DefaultCharacterKept() : mKept(GEncoding::GetDefaultCharacter()) {}
    ~DefaultCharacterKept() { GEncoding::SetDefaultCharacter(mKept); }
    DefaultCharacterKept(const DefaultCharacterKept&) = delete;
    DefaultCharacterKept& operator=(const DefaultCharacterKept&) = delete;

private:
    char mKept;
};

TEST_F(GStringFastPathsTest, ASCIITextReadsTheDefaultCharacterInForce)
{
    const DefaultCharacterKept kept;
    // '#' and a control character as clients may set them; a value above
    // 0x7F is not supported, but must still agree.
    for (const char character : {'@', '#', '\x01', static_cast<char>(0xE9)}) {
        GEncoding::SetDefaultCharacter(character);
        std::vector<GString> strings;
        std::vector<std::string> names;
        for (const std::string& text : {std::string("ab\x80"), std::string("ab\x00" "c", 4), std::string("ab#"),
                                        std::string("ab@"), std::string("ab\x01"), std::string("ab\xC3\xA9"),
                                        std::string("ab"), std::string("abcdefg\xFF" "abcdefgh"),
                                        std::string("abc\x80"), std::string("abd\x80"), std::string("abc\xCC\x81")})
            AddInEveryForm(text, strings, names);
        ExpectAllAsConverted(strings, names);
    }
}

TEST(GBufferFastPaths, HashIsTheByteLoopsAtEveryLengthAndOffset)
{
    std::mt19937 random(7);
    std::vector<unsigned char> bytes(100);
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(random());
    for (int32_t from = 0; from < 8; ++from)
        for (int32_t count = 0; count + from <= 100; ++count) {
            const GBuffer buffer(bytes.data() + from, count);
            EXPECT_EQ(buffer.GetHash(), ByteLoopHash(bytes.data() + from, count))
                << from << " " << count;
        }
}

// The first match at or after `from` (bytes or units) by comparing at every place.
int32_t FindByComparing(const std::string& text, const std::string& what, int32_t from, bool units16)
{
    if (what.empty())
        return 0;
    const int32_t step = units16 ? 2 : 1;
    for (int32_t i = from < 0 ? 0 : from; int64_t(i) * step + int64_t(what.size()) <= int64_t(text.size()); ++i)
        if (text.compare(size_t(i) * size_t(step), what.size(), what) == 0)
            return i;
    return -1;
}

TEST(GBufferFastPaths, FindSubBufferAgreesWithComparingEverywhere)
{
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        std::string text, what;
        const int length = int(random() % 24);
        for (int k = 0; k < length; ++k)
            text += char('a' + random() % 3);
        const int whatLength = int(random() % 4);
        for (int k = 0; k < whatLength; ++k)
            what += char('a' + random() % 3);
        const int32_t from = int32_t(random() % 30) - 2;
        const bool units16 = random() % 2 == 0;
        const GBuffer haystack(reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size()));
        const GBuffer needle(reinterpret_cast<const unsigned char*>(what.data()), int32_t(what.size()));
        EXPECT_EQ(haystack.FindSubBuffer(needle, from, units16), FindByComparing(text, what, from, units16))
            << text << " / " << what << " from " << from << (units16 ? " in units" : "");
    }
}

}  // namespace
