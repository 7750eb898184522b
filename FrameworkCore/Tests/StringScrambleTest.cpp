/*
 * Checks the scramble and descramble pair of the string support: fixed stored forms for known
 * texts, round trips over random mixed text, how descrambling reads hex, and the empty result for
 * input that does not decode.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "GBuffer.h"
#include "GString.h"
#include "GStringSupport.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "StreamTestSupport.h"
#include "StringTestSupport.h"

namespace {

using StreamTest::Str;

std::string Name(const GString& s)
{
    return Str(s.GetEncodingName());
}

GString Utf16(const std::u16string& units)
{
    return UnicodeString(units);
}

using ScrambleTest = StringsTest;

// Random text over ASCII, control characters, Latin, CJK and pairs of
// surrogates (characters beyond the first plane).
std::u16string RandomText(std::mt19937& gen)
{
    std::u16string s;
    // Lengths run from 0 to 59, so the empty text is among the random cases.
    const size_t n = gen() % 60;
    for (size_t i = 0; i < n; ++i) {
        switch (gen() % 5) {
        case 0: s += char16_t(1 + gen() % 0x7F); break;
        case 1: s += char16_t(0xA0 + gen() % 0x160); break;
        case 2: s += char16_t(0x4E00 + gen() % 0x5000); break;
        case 3: s += u"\t\"\\\r\n"[gen() % 5]; break;
        default:
            // A high surrogate followed by a low surrogate always forms a valid pair, so every
            // generated text is well-formed UTF-16.
            s += char16_t(0xD800 + gen() % 0x400);
            s += char16_t(0xDC00 + gen() % 0x400);
        }
    }
    return s;
}

TEST_F(ScrambleTest, StoredFormOfKnownTexts)
{
    const GString empty = GStringSupport::Scramble(GString(""));
    EXPECT_EQ(Str(empty.GetEncodedBuffer()), ">");
    EXPECT_EQ(Name(empty), "ASCIIEncoding");
    // 'A' (0x41) scrambles to 0x31; U+00E9 is C3 A9 in UTF-8, scrambled AF 59.
    EXPECT_EQ(Str(GStringSupport::Scramble(GString("A")).GetEncodedBuffer()), "31>");
    EXPECT_EQ(Str(GStringSupport::Scramble(Utf16(u"\u00E9")).GetEncodedBuffer()), "af59>");
}

TEST_F(ScrambleTest, DescramblingGivesTheTextBack)
{
    std::mt19937 gen(112);
    for (int i = 0; i < 300; ++i) {
        const GString text = Utf16(RandomText(gen));
        const GString scrambled = GStringSupport::Scramble(text);
        const GString back = GStringSupport::DeScramble(scrambled);
        ASSERT_TRUE(back == text) << "text " << i;
        // Beyond equality, the stored bytes of the result must be exactly the text's UTF-8 bytes.
        EXPECT_EQ(Str(back.GetEncodedBuffer()), Str(text.GetBuffer(GUTF8Encoding::GetInstance())));
        EXPECT_TRUE(GStringSupport::Scramble(text) == scrambled) << "the same text always scrambles alike";
    }
}

TEST_F(ScrambleTest, DescramblingReadsHexTheDecoderWay)
{
    // Upper-case hex, a blank and a line end between digit pairs are accepted, and give the same
    // U+00E9 as "af59>" above.
    const GString back = GStringSupport::DeScramble(GString("AF 59\n>"));
    EXPECT_TRUE(back == Utf16(u"\u00E9"));
    EXPECT_EQ(Name(back), "UTF-8Encoding");
    EXPECT_TRUE(GStringSupport::DeScramble(GString("af59")) == Utf16(u"\u00E9")) << "the marker is optional";
}

TEST_F(ScrambleTest, TextThatDoesNotDecodeGivesAnEmptyString)
{
    for (const char* bad : {"zz", "31 x>", "3g>"}) {
        const GString s = GStringSupport::DeScramble(GString(bad));
        EXPECT_TRUE(s.IsEmpty()) << bad;
        // A failed descramble gives a string with no encoding, named "NULL", unlike the ASCII
        // string that scrambling "" yields.
        EXPECT_EQ(Name(s), "NULL") << bad;
    }
    EXPECT_TRUE(GStringSupport::DeScramble(GString("")).IsEmpty());
    EXPECT_TRUE(GStringSupport::DeScramble(GString(">")).IsEmpty());
    EXPECT_TRUE(GStringSupport::DeScramble(Utf16(u"\u00E9\u00E9")).IsEmpty()) << "not ASCII, not hex";
}

}  // namespace
