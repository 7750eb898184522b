// Marks, validity, the fixed and named encodings, and the local and unknown
// readings.
#include <gtest/gtest.h>

#include <QTextCodec>

#include "EncodingTestSupport.h"
#include "GBQCEncode.h"

using namespace GBQCEncode;

TEST(GBQCEncodeMarks, ByteOrderMarks)
{
    const struct {
        const char* hex;
        bool utf16;
        bool utf8;
    } cases[] = {
        {"", false, false},         {"FE", false, false},      {"FE FF", true, false},
        {"FF FE", true, false},     {"FF FE 41 00", true, false}, {"FF FF", false, false},
        {"FE FE", false, false},    {"EF BB", false, false},   {"EF BB BF", false, true},
        {"EF BB BF 41", false, true}, {"EF BB BE", false, false}, {"41 EF BB BF", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hasUtf16Bom(Hex(c.hex)), c.utf16) << c.hex;
        EXPECT_EQ(hasUtf8Bom(Hex(c.hex)), c.utf8) << c.hex;
    }
}

TEST(GBQCEncodeMarks, ValidUtf8)
{
    const struct {
        const char* hex;
        bool valid;
    } cases[] = {
        {"", true},
        {"41 42 00 43", true},
        {"C3 A9", true},
        {"E2 82 AC", true},
        {"F0 9F 98 80", true},        // outside the BMP
        {"EF BB BF 41", true},        // with a mark
        {"E9", false},                // a Latin-1 byte: a lead cut off at the end
        {"41 C3", false},             // two-byte sequence cut off
        {"E2 82", false},             // three-byte sequence cut off
        {"F0 9F 98", false},          // four-byte sequence cut off
        {"C3 41", false},             // lead without its continuation
        {"80", false},                // continuation without lead
        {"C0 80", false},             // overlong NUL
        {"C1 BF", false},             // overlong
        {"E0 80 80", false},          // overlong
        {"F0 80 80 80", false},       // overlong
        {"ED A0 80", false},          // high surrogate
        {"ED BF BF", false},          // low surrogate
        {"F4 90 80 80", false},       // above U+10FFFF
        {"FE", false},
        {"FF", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidUtf8(Hex(c.hex)), c.valid) << c.hex;
}

TEST(GBQCEncodeMarks, ValidEncodingByName)
{
    EXPECT_FALSE(isValidEncoding("no-such-codec", "abc"));
    EXPECT_TRUE(isValidEncoding("ISO-8859-1", Hex("00 80 FF")));
    EXPECT_TRUE(isValidEncoding("UTF-16", Hex("FF FE 41 00")));
    EXPECT_FALSE(isValidEncoding("UTF-16", Hex("FF FE 41")));  // half a unit left
}

TEST(GBQCEncodeFixed, MarksWrittenByTheCodecs)
{
    EXPECT_EQ(toUtf8(U("A"), true), Hex("EF BB BF 41"));
    EXPECT_EQ(toUtf8(U("A"), false), Hex("41"));
    EXPECT_EQ(toUtf8(U("é"), false), Hex("C3 A9"));
    EXPECT_EQ(toUtf16(U("A")), Hex("FF FE 41 00"));
    EXPECT_EQ(toUtf16(U("€")), Hex("FF FE AC 20"));
    EXPECT_EQ(toLatin1(U("café")), Hex("63 61 66 E9"));
    EXPECT_EQ(toMacRoman(U("é")), Hex("8E"));
    EXPECT_EQ(toShiftJis(U("あ")), Hex("82 A0"));
}

TEST(GBQCEncodeFixed, MarksTakenAwayByTheDecoders)
{
    const QByteArray utf16le = Hex("FF FE 41 00 E9 00");
    const QByteArray utf16be = Hex("FE FF 00 41 00 E9");
    EXPECT_EQ(fromEncoding("UTF-16", utf16le.constData(), utf16le.size()), U("Aé"));
    EXPECT_EQ(fromEncoding("UTF-16", utf16be.constData(), utf16be.size()), U("Aé"));
    EXPECT_EQ(fromEncoding("UTF-8", "\xEF\xBB\xBF" "A", -1), U("A"));
    EXPECT_EQ(fromMacRoman(Hex("8E 8F")), U("éè"));
    EXPECT_EQ(fromShiftJis(Hex("82 A0 83 41")), U("あア"));
}

TEST(GBQCEncodeFixed, NegativeLengthMeansUpToTheFirstNul)
{
    const char bytes[] = "ab\0cd";
    const char16_t units[] = u"ab\0cd";
    for (const int negative : {-1, -2, -100}) {
        EXPECT_EQ(fromUtf8(bytes, negative), U("ab"));
        EXPECT_EQ(fromLatin1(bytes, negative), U("ab"));
        EXPECT_EQ(fromMacRoman(bytes, negative), U("ab"));
        EXPECT_EQ(fromShiftJis(bytes, negative), U("ab"));
        EXPECT_EQ(fromEncoding("UTF-8", bytes, negative), U("ab"));
        EXPECT_EQ(fromUtf16(units, negative), U("ab"));
        EXPECT_EQ(fromLocalText(bytes, negative), U("ab"));
        EXPECT_EQ(fromUnknownFilepath(bytes, negative), U("ab"));
    }
    EXPECT_EQ(fromUtf8(bytes, 5), QString::fromUtf8(bytes, 5));
    EXPECT_EQ(fromUtf8(bytes, 5).size(), 5);
    EXPECT_EQ(fromUtf16(units, 5).size(), 5);
    EXPECT_EQ(fromLocalText(bytes, 5).size(), 5);
    EXPECT_EQ(fromEncoding("ISO-8859-1", bytes, 5).size(), 5);
    // The byte-array forms stop at a NUL as Qt's own do.
    EXPECT_EQ(fromUtf8(QByteArray(bytes, 5)), U("ab"));
    EXPECT_EQ(fromLatin1(QByteArray(bytes, 5)), U("ab"));
}

TEST(GBQCEncodeFixed, UnknownCodecGivesNull)
{
    EXPECT_TRUE(fromEncoding("no-such-codec", "abc", 3).isNull());
    EXPECT_TRUE(toEncoding("no-such-codec", U("abc")).isNull());
    EXPECT_EQ(toEncoding("ISO-8859-1", U("é")), Hex("E9"));
}

// A fresh converter state holds a sequence cut off at the end back; Qt's
// stateless conversions give U+FFFD for it, and so do these.
TEST(GBQCEncodeFixed, SequenceCutOffAtTheEndIsReplaced)
{
    EXPECT_EQ(fromEncoding("UTF-8", "ab\xC3", 3), U("ab\xEF\xBF\xBD"));
    EXPECT_EQ(fromEncoding("UTF-8", "ab\xE2\x82", 4), U("ab\xEF\xBF\xBD"));
    EXPECT_EQ(fromEncoding("UTF-16LE", "a\0b", 3), U("a\xEF\xBF\xBD"));
}

TEST(GBQCEncodeLocal, LocalReadingRules)
{
    EXPECT_EQ(fromLocalText(QByteArray("plain ASCII")), U("plain ASCII"));
    EXPECT_EQ(fromLocalText(QByteArray()), QString());
    EXPECT_EQ(fromLocalText(Hex("C3 A9")), U("é"));                 // valid UTF-8
    EXPECT_EQ(fromLocalText(Hex("EF BB BF 41")), U("A"));           // UTF-8 mark
    EXPECT_EQ(fromLocalText(Hex("EF BB BF E9")), U("\xEF\xBF\xBD"));  // mark wins
    EXPECT_EQ(fromLocalText(Hex("FF FE E9 00")), U("é"));           // UTF-16 mark
    EXPECT_EQ(fromLocalText(Hex("FE FF 00 E9")), U("é"));
    EXPECT_EQ(fromLocalText(Hex("E9")), U("é"));                    // code page 1252
    EXPECT_EQ(fromLocalText(Hex("80 41 C3")), U("€AÃ"));
    EXPECT_EQ(fromLocalText(Hex("E9 00 E9")), U("é"));              // up to the NUL
    EXPECT_EQ(fromLocalFilepath(Hex("63 61 66 E9")), U("café"));
    EXPECT_EQ(fromLocalFilepath("caf\xE9", -1), U("café"));
}

TEST(GBQCEncodeLocal, SystemCodePageIsTheStandInsAnsiCodePage)
{
    EXPECT_EQ(toLocalText(U("é€")), Hex("E9 80"));
    EXPECT_EQ(toLocalFilepath(U("é€")), Hex("E9 80"));
    {
        ScopedEnvironment japanese("STANDIN_ACP", "932");
        EXPECT_EQ(fromLocalText(Hex("82 A0")), U("あ"));
        EXPECT_EQ(toLocalText(U("あ")), Hex("82 A0"));
        EXPECT_EQ(encodedWordDecode(Hex("82 A0"), true), U("あ"));
    }
    // Qt's own locale codec, with which it encodes file names, stays UTF-8.
    EXPECT_EQ(QTextCodec::codecForLocale()->name(), QByteArray("UTF-8"));
}

TEST(GBQCEncodeUnknown, UnknownReadingRules)
{
    EXPECT_EQ(toUnknownText(U("é")), Hex("C3 A9"));
    EXPECT_EQ(toUnknownFilepath(U("é")), Hex("C3 A9"));
    EXPECT_EQ(fromUnknownText(QByteArray("plain")), U("plain"));
    EXPECT_EQ(fromUnknownText(Hex("C3 A9")), U("é"));
    EXPECT_EQ(fromUnknownText(Hex("FF FE 41 00")), U("A"));
    EXPECT_EQ(fromUnknownText(Hex("8E 8E")), U("éé"));   // Mac Roman
    EXPECT_EQ(fromUnknownText(Hex("8E")), U("Ž"));       // 4 - 3 = 1: code page 1252
    EXPECT_EQ(fromUnknownText(Hex("E9")), U("é"));       // 3 - 4: code page 1252
    EXPECT_EQ(fromUnknownFilepath(Hex("72 8E 73 75 6D 8E")), U("résumé"));
    EXPECT_EQ(fromUnknownFilepath("r\x8Esum\x8E", -1), U("résumé"));
}

// Sums from the two score tables (Mac Roman score minus Windows Latin score
// per byte from 0x80 up); true from 2 up.
TEST(GBQCEncodeUnknown, SeemsMacRoman)
{
    const struct {
        const char* hex;
        int sum;
    } cases[] = {
        {"", 0},
        {"41 42 7F", 0},          // bytes below 0x80 do not count
        {"8E", 1},                // 4 - 3
        {"8E 8E", 2},
        {"E9", -1},               // 3 - 4
        {"87", 3},                // 4 - 1
        {"87 E9", 2},
        {"8A 41 8A", 2},          // 4 - 3 twice, ASCII between
        {"A5 A5 8E 8E 8E", 1},    // (1 - 2) * 2 + 3
        {"A5 8E 8E 8E", 2},
        {"D5 D5", -4},            // 1 - 3 twice
        {"F0 F0 F0", -12},        // 0 - 4 three times
    };
    for (const auto& c : cases)
        EXPECT_EQ(seemsMacRoman(Hex(c.hex)), c.sum > 1) << c.hex;
}
