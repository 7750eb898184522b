// GString's numbers: ASCII text whatever the string's encoding and whatever
// the process locale.
#include <cinttypes>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "StringTestSupport.h"
#include "TestLocale.h"
#include "TestSandbox.h"

namespace {

using GStringNumbersTest = StringsTest;

// Checks that the number's text is ASCII-encoded and returns its bytes, so each expectation below
// checks both encoding and text.
std::string Ascii(const GString& text)
{
    EXPECT_EQ(Text(text.GetEncodingName()), "ASCIIEncoding");
    return Text(text.GetEncodedBuffer());
}

void CheckNumbersToText()
{
    EXPECT_EQ(Ascii(GString(2.5)), "2.5");
    EXPECT_EQ(Ascii(GString(3.0)), "3");
    // Doubles print with six significant digits and no trailing zeros: 3.0 gives 3 and 0.1234567
    // gives 0.123457, while -0.0000001 rounds to 0 with no minus sign.
    EXPECT_EQ(Ascii(GString(-0.0000001)), "0");
    EXPECT_EQ(Ascii(GString(0.1234567)), "0.123457");
    EXPECT_EQ(Ascii(GString(int32_t(-7))), "-7");
    EXPECT_EQ(Ascii(GString(uint32_t(4294967295u))), "4294967295");
    EXPECT_EQ(Ascii(GString(int64_t(-9223372036854775807 - 1))), "-9223372036854775808");
    EXPECT_EQ(Ascii(GString(uint64_t(18446744073709551615u))), "18446744073709551615");
    // The int32_t argument counts digits after the point, not significant digits, and trailing
    // zeros are dropped: 1.23456 gives 1.23, 1234567.891 gives 1234567.89, and 1.0 gives 1.
    EXPECT_EQ(Ascii(GString(1.0, int32_t(2))), "1");
    EXPECT_EQ(Ascii(GString(1.23456, int32_t(2))), "1.23");
    EXPECT_EQ(Ascii(GString(1234567.891, int32_t(2))), "1234567.89");
    // A format is applied as printf would apply it, and trailing zeros are then dropped: %08.3f of
    // 2.5 prints 0002.500, which becomes 0002.5, and %.2e's 1.50e+10 becomes 1.5e+10.
    EXPECT_EQ(Ascii(GString(2.5, GBuffer("%08.3f"))), "0002.5");
    EXPECT_EQ(Ascii(GString(1.5e10, GBuffer("%.2e"))), "1.5e+10");

    GString text;
    // SetInt pads the digits with zeros to the given width, and the sign is not counted, so -42
    // with width 4 gives -0042.
    text.SetInt(7, 3);
    EXPECT_EQ(Ascii(text), "007");
    text.SetInt(-42, 4);
    EXPECT_EQ(Ascii(text), "-0042");
    text.Set(int32_t(12));
    EXPECT_EQ(Ascii(text), "12");
    text.Set(uint32_t(3000000000u));
    EXPECT_EQ(Ascii(text), "3000000000");
    text.Set(0.25);
    EXPECT_EQ(Ascii(text), "0.25");
    // 0.25 lies exactly halfway, and %.1f gives 0.2 for it.
    text.Set(0.25, GBuffer("%.1f"));
    EXPECT_EQ(Ascii(text), "0.2");
    text.Set(2.0 / 3.0, int32_t(3));
    EXPECT_EQ(Ascii(text), "0.667");
    // High precision writes 123456.0 in exponent form with a two-digit exponent and no plus sign,
    // but writes 0.5 plainly.
    text.SetWithHighPrecision(123456.0);
    EXPECT_EQ(Ascii(text), "1.23456e05");
    text.SetWithHighPrecision(0.5);
    EXPECT_EQ(Ascii(text), "0.5");
}

void CheckTextToNumbers()
{
    // Integer reads skip leading blanks and stop at the first non-digit, and text with no number
    // gives 0.
    EXPECT_EQ(GString("  42abc").GetInt32(), 42);
    EXPECT_EQ(GString("-17").GetInt32(), -17);
    EXPECT_EQ(GString("abc").GetInt32(), 0);
    EXPECT_EQ(GString("2.5").GetReal(), 2.5);
    EXPECT_EQ(GString("-1.25e2x").GetReal(), -125.0);
    EXPECT_EQ(GString("2,5").GetReal(), 2.0) << "a comma is never a decimal point";
    EXPECT_EQ(GString(" 2.5").GetReal(), 0.0) << "no white space skipped";
    EXPECT_EQ(GString("9000000000").GetInt64(), INT64_C(9000000000));
    EXPECT_EQ(GString("\t-12").GetInt64(), -12);
    EXPECT_EQ(GString("4294967295").GetUInt32(), 4294967295u);
    // GetUInt32 wraps values modulo 2^32: -1 gives 4294967295, and 4294967297 gives 1.
    EXPECT_EQ(GString("-1").GetUInt32(), 4294967295u);
    EXPECT_EQ(GString("4294967297").GetUInt32(), 1u);

    // Text in any encoding is read through ASCII.
    EXPECT_EQ(UnicodeString(u"123").GetInt32(), 123);
    // A non-ASCII character ends the number: placed before the digit it leaves 0, and placed after
    // the 7 it leaves 7.
    EXPECT_EQ(EncodedString("\xE9" "5", GWinAnsiEncoding::GetInstance()).GetInt32(), 0);
    EXPECT_EQ(EncodedString("7\xE9", GWinAnsiEncoding::GetInstance()).GetInt32(), 7);
    EXPECT_EQ(UnicodeString(u"\uFF14\uFF12").GetInt32(), 0) << "full-width digits are no number";
    EXPECT_EQ(UnicodeString(u"3.75").GetReal(), 3.75);
    EXPECT_EQ(GString().GetInt32(), 0);
    EXPECT_EQ(GString().GetReal(), 0.0);
}

TEST_F(GStringNumbersTest, NumbersToText)
{
    CheckNumbersToText();
}

TEST_F(GStringNumbersTest, TextToNumbers)
{
    CheckTextToNumbers();
}

// atol with a 32-bit long saturates; a 64-bit atol would wrap.
TEST_F(GStringNumbersTest, GetInt32SaturatesAtThe32BitRange)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"4294967296", 2147483647},
        {"99999999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
        {"-99999999999", -2147483647 - 1},
    };
    // Each value is read from a byte string and from a UTF-16 string of the same characters, so
    // both paths must saturate alike.
    for (const Case& c : cases) {
        EXPECT_EQ(GString(c.text).GetInt32(), c.value) << c.text;
        EXPECT_EQ(UnicodeString(std::u16string(c.text, c.text + std::strlen(c.text))).GetInt32(), c.value)
            << c.text;
    }
}

// Builds a German locale (decimal comma) into the sandbox and makes it the
// process locale, as Qt does with the user's.
TEST_F(GStringNumbersTest, NumbersAreTheSameUnderADecimalCommaLocale)
{
    // CLocaleRestorer puts the process locale back at the end of the test, so the decimal comma
    // does not reach later tests.
    CLocaleRestorer restore;
    // Without the generated locale the test fails here and does not pass silently under the
    // default locale.
    ASSERT_TRUE(UseDecimalCommaLocale()) << "needs localedef and the de_DE sources (package locales)";
    CheckNumbersToText();
    CheckTextToNumbers();
}

}  // namespace
