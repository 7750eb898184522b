/*
 * Tests UTF-8 conversion between byte buffers and UTF-16 units through ConvertFrom on
 * GUnicodeEncoding and GUTF8Encoding, and glyph lookups in UTF-8. The expected result codes are 1
 * for plain success, 2 when a zero unit is decoded or the default character '@' is substituted,
 * and 4 for malformed input. On a decoding failure the output keeps the units decoded before the
 * bad sequence. Surrogates travel as separate three-byte sequences, and four-byte sequences are
 * rejected.
 */
#include "EncodingTestSupport.h"

#include <iconv.h>

namespace {

// One decoding row: the input bytes, the UTF-16 units expected in the output, and the expected
// result code.
struct DecodeCase {
    std::vector<unsigned char> bytes;
    std::u16string units;
    int32_t result;
};

TEST_F(EncodingsTest, UTF8Decoding)
{
    const DecodeCase cases[] = {
        {{0x41, 0xC3, 0xA9}, u"A\u00E9", 1},
        {{0x41, 0x00, 0x42}, std::u16string(u"A\0B", 3), 2},
        {{0xE2, 0x82}, u"", 4},
        {{0x41, 0xF0, 0x9F, 0x98, 0x80}, u"A", 4},
        {{0xC3, 0x41}, u"", 4},
        {{0xE2, 0x82, 0xAC}, u"\u20AC", 1},
        // Overlong forms are read like any other.
        {{0xC0, 0x80}, std::u16string(1, u'\0'), 1},
        {{0xC1, 0x81}, u"A", 1},
        {{0xE0, 0x81, 0x81}, u"A", 1},
        // Byte-order mark and encoded surrogates decode as units.
        {{0xEF, 0xBB, 0xBF, 0x41}, u"\uFEFFA", 1},
        {{0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}, u"\xD83D\xDE00", 1},
        // A stray follower, a lone lead, bad followers.
        {{0x41, 0x80}, u"A", 4},
        {{0x41, 0xC3}, u"A", 4},
        {{0xE2, 0x41, 0xAC}, u"", 4},
        {{0xE2, 0x82, 0x41}, u"", 4},
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, u"", 4},
        {{0xFF}, u"", 4},
        // A zero byte before a bad sequence: the failure wins.
        {{0x00, 0x80}, std::u16string(1, u'\0'), 4},
    };
    for (const auto& c : cases) {
        // The output starts with "old", so each expectation also shows that the output is
        // replaced, not appended to.
        GBuffer out("old");
        EXPECT_EQ(GUnicodeEncoding::GetInstance()->ConvertFrom(Bytes(c.bytes), GUTF8Encoding::GetInstance(), out), c.result);
        EXPECT_EQ(UnitsOf(out), c.units);
    }
}

TEST_F(EncodingsTest, UTF8Encoding)
{
    const struct {
        std::u16string units;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {u"\u20AC", {0xE2, 0x82, 0xAC}},
        {u"\xD83D\xDE00", {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}},
        {std::u16string(u"a\0b", 3), {'a', 0x00, 'b'}},
        {u"\u007F\u0080\u07FF\u0800\uFFFF", {0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
    };
    for (const auto& c : cases) {
        GBuffer out;
        // Encoding from units always reports 1 in these rows, even for a zero unit.
        EXPECT_EQ(GUTF8Encoding::GetInstance()->ConvertFrom(Units(c.units), GUnicodeEncoding::GetInstance(), out), 1);
        EXPECT_EQ(BytesOf(out), c.bytes);
        GBuffer back;
        // A zero byte decodes with 2.
        const int32_t expected = c.units.find(u'\0') == std::u16string::npos ? 1 : 2;
        EXPECT_EQ(GUnicodeEncoding::GetInstance()->ConvertFrom(out, GUTF8Encoding::GetInstance(), back), expected);
        EXPECT_EQ(UnitsOf(back), c.units);
    }
}

TEST_F(EncodingsTest, UTF8FromLossyAndFailedSources)
{
    GBuffer out;
    // WinAnsi 0x01 has no character: the default character, and 2.
    EXPECT_EQ(GUTF8Encoding::GetInstance()->ConvertFrom(Bytes({'a', 0x01, 0xE9}), GWinAnsiEncoding::GetInstance(), out), 2);
    EXPECT_EQ(BytesOf(out), (std::vector<unsigned char>{'a', '@', 0xC3, 0xA9}));
    // A failed source step leaves the output empty.
    EXPECT_EQ(GUTF8Encoding::GetInstance()->ConvertFrom(Bytes({'a', 0xF0, 0x9F, 0x98, 0x80}), GUTF8Encoding::GetInstance(), out), 4);
    EXPECT_TRUE(out.IsEmpty());
}

// The UTF-8 that iconv writes for one unit, or nothing for a surrogate.
std::vector<unsigned char> IconvUTF8(char16_t unit)
{
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    // The unit's bytes are split low byte first to match the "UTF-16LE" source named above.
    char in[2] = {char(unit & 0xFF), char(unit >> 8)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 2, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // iconv reports failure for a lone surrogate unit, so surrogates yield an empty result.
    if (rc == size_t(-1))
        return {};
    return std::vector<unsigned char>(out, outPtr);
}

TEST_F(EncodingsTest, EveryBMPUnitRoundTripsThroughUTF8)
{
    const GUTF8Encoding& utf8 = *GUTF8Encoding::GetInstance();
    const GUnicodeEncoding& unicode = *GUnicodeEncoding::GetInstance();
    GBuffer all;
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
        const GBuffer unit = Units(std::u16string(1, char16_t(u)));
        // Collects every BMP unit in order, for the whole-plane round trip below.
        all += unit;
        GBuffer bytes, back;
        ASSERT_EQ(utf8.ConvertFrom(unit, &unicode, bytes), 1) << u;
        const int32_t result = unicode.ConvertFrom(bytes, &utf8, back);
        EXPECT_EQ(result, u == 0 ? 2 : 1) << u;  // U+0000 decodes with 2
        EXPECT_TRUE(back == unit) << u;
        const bool surrogate = u >= 0xD800 && u <= 0xDFFF;
        // Surrogates cannot be checked against iconv, so only their three-byte length is checked.
        // U+0000 is not checked against iconv at all.
        if (surrogate) {
            EXPECT_EQ(bytes.GetLength(), 3) << u;
        } else if (u != 0) {
            EXPECT_EQ(BytesOf(bytes), IconvUTF8(char16_t(u))) << u;
        }
    }
    GBuffer bytes, back;
    EXPECT_EQ(utf8.ConvertFrom(all, &unicode, bytes), 1);
    // The concatenated text contains U+0000, so decoding reports 2 while still restoring every
    // unit.
    EXPECT_EQ(unicode.ConvertFrom(bytes, &utf8, back), 2);
    EXPECT_TRUE(back == all);
}

TEST_F(EncodingsTest, UTF8GlyphNamesAndCodes)
{
    const GUTF8Encoding& utf8 = *GUTF8Encoding::GetInstance();
    const unsigned char eacute[] = {0xC3, 0xA9};
    // The two bytes C3 A9 are the UTF-8 form of U+00E9, which is named "eacute".
    EXPECT_EQ(GlyphName(utf8, GCharCode(eacute, 2)), "eacute");
    EXPECT_EQ(GlyphName(utf8, GCharCode(static_cast<unsigned char>('A'))), "A");
    const unsigned char twoChars[] = {'A', 'B'};
    // A code holding two characters, or an incomplete sequence, has no glyph name.
    EXPECT_EQ(GlyphName(utf8, GCharCode(twoChars, 2)), "");
    const unsigned char bad[] = {0xC3};
    EXPECT_EQ(GlyphName(utf8, GCharCode(bad, 1)), "");
    const unsigned char scissors[] = {0xE2, 0x9C, 0x81};
    // CharCode returns the name's character as UTF-8 bytes. For example, "a1" is U+2701, which is
    // E2 9C 81.
    EXPECT_TRUE(CharCode(utf8, "a1") == GCharCode(scissors, 3));
    EXPECT_TRUE(CharCode(utf8, "eacute") == GCharCode(eacute, 2));
    EXPECT_TRUE(CharCode(utf8, "A") == GCharCode(static_cast<unsigned char>('A')));
    EXPECT_EQ(CharCode(utf8, "nosuchglyph").GetLength(), 0);
}

}  // namespace
