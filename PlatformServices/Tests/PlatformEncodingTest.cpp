// The Windows code-page encodings through the framework, against ICU's
// converters (windows-1252, windows-31j) and iconv's CP932 as references, and
// values typed from the published code page tables.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iconv.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unicode/ucnv.h>

#include "../../FrameworkCore/Tests/StringTestSupport.h"
#include "GCharCode.h"
#include "GPlatformEncodingModifier.h"
#include "GShiftJISEncoding.h"
#include "PWinShiftJISEncoding.h"

namespace {

// ICU's strict reading of bytes; nothing when it rejects them.
std::optional<std::u16string> IcuDecode(const char* converterName, const std::string& bytes)
{
    // The error starts clear because ICU calls return at once when handed a failure, so a failed
    // open passes through the later calls and shows in the check after the close.
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(converterName, &error);
    // The stop callback ends the reading with a failure at the first byte sequence the code page
    // does not define, with no substitution, which makes this the strict reference.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    // One unit per input byte is enough for the single- and double-byte code pages read here, and
    // the extra units leave room for the terminating zero that ucnv_toUChars adds when it fits.
    std::u16string out(bytes.size() + 4, u'\0');
    const int32_t length = ucnv_toUChars(converter, out.data(), int32_t(out.size()), bytes.data(),
                                         int32_t(bytes.size()), &error);
    ucnv_close(converter);
    // The converter is closed before the check so that both paths free it.
    if (U_FAILURE(error))
        return std::nullopt;
    // The buffer is cut to the units ICU reports, dropping the slack and any terminating zero.
    out.resize(size_t(length));
    return out;
}

// ICU's exact writing of one unit (no fallbacks); nothing when the code page
// lacks it.
std::optional<std::string> IcuEncodeUnit(const char* converterName, char16_t unit)
{
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(converterName, &error);
    // With fallbacks off, only mappings that go both ways count, so a unit that the code page
    // shows only as a lookalike is treated as missing.
    ucnv_setFallback(converter, FALSE);
    // The stop callback turns a missing unit into a failure instead of a substitution character.
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    // Eight bytes is more than the one or two bytes that a single unit takes in these code pages.
    char out[8];
    const int32_t length = ucnv_fromUChars(converter, out, sizeof out, &unit, 1, &error);
    ucnv_close(converter);
    if (U_FAILURE(error))
        return std::nullopt;
    return std::string(out, size_t(length));
}

// ICU's writing of a text with the framework's default character in place of
// what the code page lacks; whether one was needed.
std::string IcuEncode(const char* converterName, const std::u16string& text, bool& usedDefault)
{
    std::string out;
    usedDefault = false;
    // Each unit goes through ICU alone, so a character outside the basic plane arrives as two lone
    // surrogates, each of which fails on its own; for example, U+1F600 becomes two default
    // characters.
    for (char16_t unit : text) {
        const std::optional<std::string> bytes = IcuEncodeUnit(converterName, unit);
        // Once any unit is missing, the flag stays set for the rest of the text.
        usedDefault = usedDefault || !bytes;
        // The default character is read again for each unit, so it follows
        // GEncoding::SetDefaultCharacter.
        out += bytes ? *bytes : std::string(1, GEncoding::GetDefaultCharacter());
    }
    return out;
}

// glibc's CP932, a second reference for the Japanese code page.
std::optional<std::u16string> IconvDecode932(const std::string& bytes)
{
    // Asking for UTF-16LE rather than UTF-16 keeps iconv from writing a byte-order mark ahead of
    // the text.
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    // If the host has no CP932 converter, the result is nothing, so the comparison in the test
    // fails instead of crashing.
    if (cd == iconv_t(-1))
        return std::nullopt;
    // Four output bytes per input byte, plus slack, is more than this conversion can write.
    std::string out(bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    // A single call with no flush is enough because CP932 carries no shift state that would need
    // closing bytes.
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Both an invalid sequence and input left unconverted make this reference reject the bytes.
    if (result == size_t(-1) || inLeft != 0)
        return std::nullopt;
    // The bytes written are the buffer size minus what iconv left unused, and each two of them
    // make one unit.
    return std::u16string(reinterpret_cast<const char16_t*>(out.data()), (out.size() - outLeft) / 2);
}

// Gives upper-case, space-separated byte pairs, so "\x82\xA0" becomes "82 A0 ", for failure
// messages and for byte comparisons that show readable differences.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
        // The high nibble is written first.
        text += digits[c >> 4];
        text += digits[c & 15];
        text += ' ';
    }
    return text;
}

std::string BytesText(const GBuffer& buffer)
{
    // Passing the length keeps embedded zero bytes that a terminated copy would cut short.
    return std::string(reinterpret_cast<const char*>(buffer.GetPtr()), size_t(buffer.GetLength()));
}

// The framework's reading of bytes in a platform encoding: its UTF-16 and code.
int32_t Decode(const GEncoding* encoding, const std::string& bytes, std::u16string& text)
{
    GBuffer utf16;
    // The bytes go through EncodedString to the Unicode encoding; the tests read a result of 1 as
    // an exact reading and 4 as a permissive reading of rejected bytes.
    const int32_t result = EncodedString(bytes, encoding).GetBuffer(utf16, GUnicodeEncoding::GetInstance());
    text = UnitsOf(utf16);
    return result;
}

int32_t Encode(const GEncoding* encoding, const std::u16string& text, std::string& bytes)
{
    GBuffer out;
    // The tests read a result of 1 as an exact writing and 2 as one in which at least one default
    // character was used.
    const int32_t result = UnicodeString(text, false).GetBuffer(out, encoding);
    bytes = BytesText(out);
    return result;
}

using PlatformEncodingTest = StringsTest;

TEST_F(PlatformEncodingTest, CodePage1252ReadsAsIcuDoes)
{
    // Every byte value except zero; the zero byte has its own case below, built with an explicit
    // length of 3, because a C string literal would end at it.
    std::string every;
    for (int byte = 1; byte < 256; ++byte)
        every += char(byte);
    const std::string cases[] = {
        "Hello, world", "caf\xE9", "\x80 \x8A\x8C\x9F", "\xA0\xAD\xFF", "\x81\x8D\x8F\x90\x9D",
        std::string("a\0b", 3), every,
    };
    // This is the system encoding, which the test NamesAndTypes shows is code page 1252.
    const GEncoding* cp1252 = GPlatformEncoding::GetInstance();
    for (const std::string& bytes : cases) {
        std::u16string text;
        // Every case, including the whole byte range, must read exactly, with a result of 1.
        EXPECT_EQ(Decode(cp1252, bytes, text), 1) << Hex(bytes);
        // An empty optional never equals the text, so bytes that ICU rejects fail this line too.
        EXPECT_EQ(text, IcuDecode("windows-1252", bytes)) << Hex(bytes);
    }
    std::u16string euro;
    // A spot check that does not depend on ICU.
    Decode(cp1252, "\x80", euro);
    EXPECT_EQ(euro, u"\u20AC");
}

TEST_F(PlatformEncodingTest, CodePage1252WritesAsIcuDoesWithTheDefaultCharacter)
{
    const std::u16string cases[] = {
        u"plain", u"\u20AC", u"\u00E9t\u00E9", u"\u0178\u0152\u2122", u"\u3042",
        u"a\u0100b", u"\uFF21", u"\U0001F600", u"\u00A0\u00FF",
    };
    const GEncoding* cp1252 = GPlatformEncoding::GetInstance();
    for (const std::u16string& text : cases) {
        bool usedDefault = false;
        // The expected bytes come from ICU one unit at a time, with the framework's default
        // character in each gap.
        const std::string expected = IcuEncode("windows-1252", text, usedDefault);
        std::string bytes;
        // The result must be 2 exactly when ICU needed the default character, and 1 otherwise.
        EXPECT_EQ(Encode(cp1252, text, bytes), usedDefault ? 2 : 1) << Hex(expected);
        EXPECT_EQ(Hex(bytes), Hex(expected));
    }
    std::string bytes;
    EXPECT_EQ(Encode(cp1252, u"\u20AC", bytes), 1);
    EXPECT_EQ(bytes, "\x80");
    EXPECT_EQ(Encode(cp1252, u"\u3042", bytes), 2);
    // U+3042 is not in code page 1252, so the default character '@' stands in its place.
    EXPECT_EQ(bytes, "@");
}

TEST_F(PlatformEncodingTest, CodePage932ReadsAsIcuAndIconvDo)
{
    const std::string cases[] = {
        "\x82\xA0",                        // hiragana A
        "\x93\xFA\x96\x7B\x8C\xEA",        // 日本語
        "abc\x82\xA0xyz",                  // mixed
        "\xB1\xB2\xDF",                    // half-width katakana
        "\x5C\x7E",                        // backslash and tilde, not yen and overline
        "\x81\x5C\x81\x60\x81\x61\x81\x7C",  // the Windows readings of JIS X 0208
        "\x87\x40\x87\x90",                // NEC special characters
        "\xED\x40\xFA\x40\xFA\x55",        // NEC-selected and IBM extensions
        "\x83\x5C",                        // katakana SO: its second byte is a backslash
    };
    // The code page 932 encoding, as the test NamesAndTypes shows.
    const GEncoding* sjis = GShiftJISEncoding::GetInstance();
    for (const std::string& bytes : cases) {
        std::u16string text;
        EXPECT_EQ(Decode(sjis, bytes, text), 1) << Hex(bytes);
        // Two separate references must both agree with the framework's reading.
        EXPECT_EQ(text, IcuDecode("windows-31j", bytes)) << Hex(bytes);
        EXPECT_EQ(text, IconvDecode932(bytes)) << Hex(bytes);
    }
    std::u16string a;
    Decode(sjis, "\x82\xA0", a);
    EXPECT_EQ(a, u"\u3042");
}

TEST_F(PlatformEncodingTest, CodePage932WritesAsIcuDoesWithTheDefaultCharacter)
{
    const std::u16string cases[] = {
        u"\u3042", u"\u65E5\u672C\u8A9E", u"x\uFF5E\u2225\uFFE2", u"\uFF71\uFF9F", u"\u2460\u2170",
        u"\u00A5", u"\u00E9", u"\U0001F600", u"\u30BD\\",
    };
    const GEncoding* sjis = GShiftJISEncoding::GetInstance();
    for (const std::u16string& text : cases) {
        bool usedDefault = false;
        // The same unit-by-unit ICU writing, now against windows-31j.
        const std::string expected = IcuEncode("windows-31j", text, usedDefault);
        std::string bytes;
        EXPECT_EQ(Encode(sjis, text, bytes), usedDefault ? 2 : 1) << Hex(expected);
        EXPECT_EQ(Hex(bytes), Hex(expected));
    }
    std::string bytes;
    EXPECT_EQ(Encode(sjis, u"\u3042\u00A5", bytes), 2);
    // With fallbacks off, U+00A5 counts as missing, so it becomes '@' and the result is 2 even
    // though U+3042 mapped exactly.
    EXPECT_EQ(bytes, "\x82\xA0@");
}

// Bytes the code page rejects: the strict call fails, the permissive retry
// gives the platform's replacement (U+30FB in code page 932) and the result 4.
TEST_F(PlatformEncodingTest, InvalidBytesAreReadPermissivelyWithResult4)
{
    struct Case {
        std::string bytes;
        std::u16string permissive;
    };
    const Case cases[] = {
        {"\x81\x20", u"\u30FB "},
        {"\x85\x40" "a", u"\u30FB" "a"},
        {"a\x82", u"a\u30FB"},
    };
    const GEncoding* sjis = GShiftJISEncoding::GetInstance();
    for (const Case& c : cases) {
        // This precondition makes sure the strict reading really rejects each case before the
        // permissive result is checked.
        EXPECT_FALSE(IcuDecode("windows-31j", c.bytes).has_value()) << Hex(c.bytes);
        std::u16string text;
        // A result of 4 marks a reading that only the permissive retry produced.
        EXPECT_EQ(Decode(sjis, c.bytes, text), 4) << Hex(c.bytes);
        EXPECT_EQ(text, c.permissive) << Hex(c.bytes);
    }
    // A string in the encoding keeps the permissive reading when it turns Unicode.
    GString text = EncodedString("\x81\x20", sjis);
    // The length 2 is U+30FB plus the space.
    EXPECT_EQ(text.GetLength(), 2);
    EXPECT_EQ(text[0], 0x30FB);
}

TEST_F(PlatformEncodingTest, CodePageThePlatformLacksFailsWithAnEmptyOutput)
{
    // A code page number the platform lacks, per the test's name.
    GSharedObject<PWinPlatformEncoding> missing(new PWinPlatformEncoding(12345));
    // The output starts as "old" so that the test sees the failure empty it rather than leave
    // stale bytes.
    GBuffer out("old");
    EXPECT_EQ(missing->ConvertTo(Bytes({'a'}), GUnicodeEncoding::GetInstance(), out), 4);
    EXPECT_TRUE(out.IsEmpty());
    out = "old";
    EXPECT_EQ(missing->ConvertFromUnicode(Units(u"a"), out), 4);
    EXPECT_TRUE(out.IsEmpty());
    // The description carries the code page number even though the platform cannot convert with
    // it.
    EXPECT_EQ(Text(missing->GetASCIIDescription()), "WinPlatformEncoding_CodePage12345");
}

TEST_F(PlatformEncodingTest, EmptyTextConvertsExactly)
{
    const GPlatformEncoding* cp1252 = GPlatformEncoding::GetInstance();
    GBuffer out("old");
    // Empty input gives the exact result 1 and empties the output.
    EXPECT_EQ(cp1252->ConvertTo(GBuffer(), GUnicodeEncoding::GetInstance(), out), 1);
    EXPECT_TRUE(out.IsEmpty());
    out = "old";
    EXPECT_EQ(cp1252->ConvertFromUnicode(GBuffer(), out), 1);
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(PlatformEncodingTest, TheDefaultCharacterIsTheFrameworks)
{
    const GPlatformEncoding* cp1252 = GPlatformEncoding::GetInstance();
    // The default character is global state, and this test ends by setting '@' again, the value
    // the other tests expect.
    GEncoding::SetDefaultCharacter('?');
    GBuffer out;
    // The result is 2 because U+3042 is missing from the code page and was replaced.
    EXPECT_EQ(cp1252->ConvertFromUnicode(Units(u"a\u3042"), out), 2);
    EXPECT_EQ(Text(out), "a?");
    GEncoding::SetDefaultCharacter('@');
    EXPECT_EQ(cp1252->ConvertFromUnicode(Units(u"a\u3042"), out), 2);
    EXPECT_EQ(Text(out), "a@");
}

// The composed form of the whole system: the Unicode encoding hands its text
// to the system platform encoding.
TEST_F(PlatformEncodingTest, ComposesThroughThePlatform)
{
    struct Case {
        std::u16string text;
        std::u16string composed;
    };
    const Case cases[] = {
        {u"e\u0301", u"\u00E9"},
        {u"caf\u00E9", u"caf\u00E9"},
        {u"A\u030Angstr\u00F6m", u"\u00C5ngstr\u00F6m"},
        {u"o\u0308e\u0301x", u"\u00F6\u00E9x"},
        {u"\u0301", u"\u0301"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        GBuffer text = Units(c.text);
        // ComposeUnicode works in place and returns its argument, which the next line checks by
        // address.
        GBuffer& same = GPlatformEncoding::GetInstance()->ComposeUnicode(text);
        EXPECT_EQ(&same, &text);
        EXPECT_EQ(UnitsOf(text), c.composed);
        GBuffer normalized = Units(c.text);
        // The Unicode encoding's Normalize must match the platform's composition, including a lone
        // combining mark and empty text, which both stay as they are.
        GUnicodeEncoding::GetInstance()->Normalize(normalized);
        EXPECT_EQ(UnitsOf(normalized), c.composed);
    }
    // Borrowed text is composed into a block of the buffer's own.
    static const char16_t decomposed[] = u"e\u0301";
    GBuffer borrowed;
    // The length 4 covers the two units without their terminating zero, and the third argument is
    // the array's full six bytes.
    borrowed.SetFromStatic(reinterpret_cast<const char*>(decomposed), 4, sizeof decomposed);
    GPlatformEncoding::GetInstance()->ComposeUnicode(borrowed);
    EXPECT_EQ(UnitsOf(borrowed), u"\u00E9");
    // The static array is unchanged, so the composed text was written to a block the buffer owns.
    EXPECT_EQ(decomposed[1], 0x0301);
}

TEST_F(PlatformEncodingTest, NamesAndTypes)
{
    const GPlatformEncoding* system = GPlatformEncoding::GetInstance();
    EXPECT_EQ(Text(system->GetASCIIDescription()), "WinPlatformEncoding_CodePage1252");
    // The type check matches the description name, so the system encoding and GWinAnsiEncoding are
    // not of each other's type.
    EXPECT_TRUE(system->IsOfType(GBuffer("WinPlatformEncoding_CodePage1252")));
    EXPECT_FALSE(system->IsOfType(GBuffer("WinAnsiEncoding")));
    EXPECT_FALSE(GWinAnsiEncoding::GetInstance()->IsOfType(GBuffer("WinPlatformEncoding_CodePage1252")));

    const GPlatformEncoding* sjis = GShiftJISEncoding::GetInstance();
    EXPECT_EQ(Text(sjis->GetASCIIDescription()), "WinPlatformEncoding_CodePage932");
    // The platform's code page 932 encoding is not of type ShiftJISEncoding, while the
    // PWinShiftJISEncoding built below is, and it reads the same bytes the same way.
    EXPECT_FALSE(sjis->IsOfType(GBuffer("ShiftJISEncoding")));

    GSharedObject<PWinShiftJISEncoding> named(new PWinShiftJISEncoding);
    EXPECT_TRUE(named->IsOfType(GBuffer("ShiftJISEncoding")));
    std::u16string text;
    EXPECT_EQ(Decode(named.Get(), "\x82\xA0", text), 1);
    EXPECT_EQ(text, u"\u3042");
    // Byte length of terminated text, as for any 8-bit encoding.
    EXPECT_EQ(sjis->GetLength(reinterpret_cast<const unsigned char*>("\x82\xA0" "a")), 3);
}

TEST_F(PlatformEncodingTest, OneEncodingPerCodePageForTheFactorysLife)
{
    GPlatformEncoding* system = GPlatformEncoding::GetInstance();
    EXPECT_EQ(GPlatformEncoding::GetInstance(), system);
    EXPECT_EQ(GShiftJISEncoding::GetInstance(), GShiftJISEncoding::GetInstance());
    EXPECT_NE(GShiftJISEncoding::GetInstance(), system);

    // The system code page is read once per factory.
    setenv("STANDIN_ACP", "932", 1);
    EXPECT_EQ(GPlatformEncoding::GetInstance(), system);
    // This string is made while the original factory still stands, so that its encoding outlives
    // the swap.
    const GString kept = EncodedString("caf\xE9", system);
    GPlatformEncodingFactory::SetInstance(new PWinPlatformEncodingFactory);
    GPlatformEncoding* japanese = GPlatformEncoding::GetInstance();
    EXPECT_EQ(Text(japanese->GetASCIIDescription()), "WinPlatformEncoding_CodePage932");
    // On a system whose code page is 932, the system encoding and the Shift-JIS one are the same
    // object.
    EXPECT_EQ(GShiftJISEncoding::GetInstance(), japanese) << "the same code page, the same object";
    // Later factories see the default code page again.
    unsetenv("STANDIN_ACP");

    // A string keeps its encoding alive after the factory that made it is gone.
    EXPECT_EQ(kept.GetEncodingName(), GBuffer("WinPlatformEncoding_CodePage1252"));
    EXPECT_EQ(UnitsOf(kept), u"caf\u00E9");
}

// Threads that ask a new factory for the same code page at the same moment
// all get the one encoding it keeps: none is made twice (and lost), none is
// handed out before it is made.
TEST_F(PlatformEncodingTest, ThreadsAskingAtOnceShareTheOneEncodingOfACodePage)
{
    const int cThreads = 8;
    // Each of the 20 rounds builds a fresh factory, so the race to create an encoding for the
    // first time happens again in every round.
    for (int round = 0; round < 20; ++round) {
        PWinPlatformEncodingFactory factory;
        std::atomic<int> waiting{cThreads};
        std::vector<GPlatformEncoding*> system(cThreads), shiftJIS(cThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < cThreads; ++i)
            threads.emplace_back([&, i] {
                // Each thread counts itself in and spins until all eight have arrived, so their
                // first calls overlap as closely as possible.
                --waiting;
                while (waiting.load() > 0) {
                }
                system[size_t(i)] = factory.GetSystemEncoding();
                shiftJIS[size_t(i)] = factory.GetShiftJISEncoding();
            });
        for (std::thread& thread : threads)
            thread.join();
        // ASSERT stops the test at the first mismatch rather than reporting the same failure many
        // times.
        ASSERT_NE(system[0], nullptr);
        ASSERT_NE(shiftJIS[0], nullptr);
        for (int i = 1; i < cThreads; ++i) {
            ASSERT_EQ(system[size_t(i)], system[0]) << "round " << round << ", thread " << i;
            ASSERT_EQ(shiftJIS[size_t(i)], shiftJIS[0]) << "round " << round << ", thread " << i;
        }
        // A call made after the threads finish still gets the object they shared.
        EXPECT_EQ(factory.GetSystemEncoding(), system[0]);
    }
}

TEST_F(PlatformEncodingTest, WithoutAFactoryThereIsNoPlatformEncoding)
{
    // With no factory, both lookups below give null.
    GPlatformEncodingFactory::SetInstance(nullptr);
    EXPECT_EQ(GPlatformEncoding::GetInstance(), nullptr);
    EXPECT_EQ(GShiftJISEncoding::GetInstance(), nullptr);
    // Unicode text then stays as it is.
    EXPECT_EQ(UnitsOf(UnicodeString(u"e\u0301")), u"e\u0301");
}

TEST_F(PlatformEncodingTest, GlyphNamesThroughTheCodePage)
{
    const GPlatformEncoding* cp1252 = GPlatformEncoding::GetInstance();
    const GPlatformEncoding* sjis = GShiftJISEncoding::GetInstance();
    EXPECT_EQ(GlyphName(*cp1252, GCharCode((unsigned char)0xE9)), "eacute");
    EXPECT_EQ(GlyphName(*cp1252, GCharCode((unsigned char)0x80)), "Euro");
    // The second argument is the byte count, so 0x82A0 is read as the two bytes 82 A0.
    EXPECT_EQ(GlyphName(*sjis, GCharCode(uint32_t(0x82A0), 2)), "ahiragana");
    EXPECT_EQ(GlyphName(*sjis, GCharCode((unsigned char)'A')), "A");

    GBuffer name("old");
    // An empty character code has no name, and the call also empties the output buffer.
    EXPECT_FALSE(cp1252->GetGlyphName(GCharCode(), name));
    EXPECT_TRUE(name.IsEmpty());
    // U+0081 has no glyph name.
    EXPECT_FALSE(cp1252->GetGlyphName(GCharCode((unsigned char)0x81), name));
    // A lone lead byte reads permissively as one character (U+30FB), which is
    // taken though the reading is not exact.
    EXPECT_EQ(GlyphName(*sjis, GCharCode((unsigned char)0x82)), "dotkatakana");
    // Leading zero bytes: the longest exact one-character reading wins.
    EXPECT_EQ(GlyphName(*sjis, GCharCode(uint32_t(0x82A0), 4)), "ahiragana");

    EXPECT_EQ(CharCode(*cp1252, "eacute"), GCharCode((unsigned char)0xE9));
    EXPECT_EQ(CharCode(*sjis, "ahiragana"), GCharCode(uint32_t(0x82A0), 2));
    // A code of length 0 means no character in the code page has that name.
    EXPECT_EQ(CharCode(*sjis, "eacute").GetLength(), 0) << "not in code page 932";
    EXPECT_EQ(CharCode(*cp1252, "no such glyph").GetLength(), 0);
}

// A conversion that fails through UTF-16 may still succeed through glyph names.
TEST_F(PlatformEncodingTest, ConversionsBetweenPlatformAndBuiltInEncodings)
{
    GBuffer out;
    const GString euro = EncodedString("\x80", GPlatformEncoding::GetInstance());
    EXPECT_EQ(euro.GetBuffer(out, GUTF8Encoding::GetInstance()), 1);
    EXPECT_EQ(Text(out), "\xE2\x82\xAC");
    EXPECT_EQ(euro.GetBuffer(out, GWinAnsiEncoding::GetInstance()), 1);
    EXPECT_EQ(Text(out), "\x80");

    const GString hiragana = EncodedString("\x82\xA0", GShiftJISEncoding::GetInstance());
    // Hiragana has no place in code page 1252, so the conversion uses '@' and returns 2.
    EXPECT_EQ(hiragana.GetBuffer(out, GPlatformEncoding::GetInstance()), 2);
    EXPECT_EQ(Text(out), "@");
    EXPECT_EQ(hiragana.GetBuffer(out, GUTF8Encoding::GetInstance()), 1);
    EXPECT_EQ(Text(out), "\xE3\x81\x82");

    const GString fromUtf8 = EncodedString("\xE3\x81\x82z", GUTF8Encoding::GetInstance());
    // The UTF-8 bytes convert exactly, including the trailing ASCII 'z'.
    EXPECT_EQ(fromUtf8.GetBuffer(out, GShiftJISEncoding::GetInstance()), 1);
    EXPECT_EQ(Text(out), "\x82\xA0z");
}

// An encoding whose modifiers a test can read.
class ProbeEncoding : public PWinPlatformEncoding {
public:
    // A code page 1252 encoding that makes GetModifiers public so the test can read it.
    ProbeEncoding() : PWinPlatformEncoding(1252) {}
    using GPlatformEncoding::GetModifiers;
};

class ProbeFactory : public GPlatformEncodingFactory {
public:
    ProbeFactory() : mEncoding(new ProbeEncoding) {}
    GPlatformEncoding* GetSystemEncoding() override { return mEncoding.Get(); }
    // Both lookups return the one probe encoding, so a modifier reaches it whichever lookup is
    // used.
    GPlatformEncoding* GetShiftJISEncoding() override { return mEncoding.Get(); }
    GSharedObject<ProbeEncoding> mEncoding;
};

TEST_F(PlatformEncodingTest, ModifiersComeBackWhenTheScopeEnds)
{
    auto* factory = new ProbeFactory;
    GPlatformEncodingFactory::SetInstance(factory);
    const ProbeEncoding& encoding = *factory->mEncoding;
    EXPECT_EQ(encoding.GetModifiers(), 0);
    {
        GPlatformEncodingModifier outer(5);
        EXPECT_EQ(encoding.GetModifiers(), 5);
        {
            // The inner value replaces the outer one rather than combining with it: the result is
            // 9, not 5 and 9 together.
            GPlatformEncodingModifier inner(9);
            EXPECT_EQ(encoding.GetModifiers(), 9);
        }
        // Leaving a scope brings back the value that was in force when that scope began.
        EXPECT_EQ(encoding.GetModifiers(), 5);
    }
    EXPECT_EQ(encoding.GetModifiers(), 0);
}

}  // namespace
