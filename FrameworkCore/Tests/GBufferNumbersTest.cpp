#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "GBuffer.h"
#include "TestLocale.h"
#include "TestSandbox.h"

namespace {

std::string Text(const GBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.GetRawData()), size_t(b.GetLength()));
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The cases run under the "C" locale and again under a locale whose decimal
// separator is a comma; the text must not change.
void CheckRealsToText()
{
    const struct {
        double x;
        const char* text;
    } fixed6[] = {
        {2.0, "2"},
        {-0.0000001, "0"},  // rounds to zero: no sign
        {-0.0, "0"},
        {0.1234567, "0.123457"},
        {123.0, "123"},
        {0.0078125, "0.007813"},  // exactly half: rounded up
        {-1.5, "-1.5"},
        {0.9999999, "1"},  // the carry goes into the integer part
        {1e20, "100000000000000000000"},
        {kNaN, "nan"},
        {-kNaN, "-nan"},
    };
    for (const auto& c : fixed6) {
        GBuffer b;
        b.Set(c.x);
        EXPECT_EQ(Text(b), c.text) << c.x;
        EXPECT_EQ(Text(GBuffer(c.x)), c.text) << c.x;
    }

    // Infinities are written as the largest finite value, never "inf".
    GBuffer largest;
    largest.Set(kInf);
    const std::string digits = Text(largest);
    EXPECT_EQ(digits.size(), 309u);
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(digits.compare(0, 17, "17976931348623157"), 0);
    EXPECT_EQ(std::strtod(digits.c_str(), nullptr), DBL_MAX);
    largest.Set(-kInf);
    EXPECT_EQ(Text(largest), "-" + digits);

    const struct {
        double x;
        const char* text;
    } high[] = {
        {123456.0, "1.23456e05"}, {0.5, "0.5"},           {2.5e-7, "2.5e-07"},
        {0.0, "0"},               {99999.5, "99999.5"},   {100000.0, "1e05"},
        {0.001, "0.001"},         {0.000999, "9.99e-04"}, {1e300, "1e300"},
        {-1.5e-300, "-1.5e-300"}, {0.1234567, "0.1234567"}, {-2.0, "-2"},
    };
    for (const auto& c : high) {
        GBuffer b;
        b.SetWithHighPrecision(c.x);
        EXPECT_EQ(Text(b), c.text) << c.x;
    }

    const struct {
        double x;
        int32_t digits;
        const char* text;
    } precise[] = {
        {1.23456, 2, "1.23"},
        {1.0 / 3.0, 40, "0.3333333333333333"},  // out of range: 16
        {1.0 / 3.0, -1, "0.3333333333333333"},
        {2.5, 0, "3"},
        {1.0 / 3.0, 3, "0.333"},
    };
    for (const auto& c : precise) {
        GBuffer b;
        b.SetWithPrecision(c.x, c.digits);
        EXPECT_EQ(Text(b), c.text) << c.x << " " << c.digits;
    }

    const struct {
        const char* format;
        double x;
        const char* text;
    } formats[] = {
        {"%.3f", 2.5, "2.5"},
        {"%e", 1.5e10, "1.5e+10"},
        {"%08.2f", 3.14159, "00003.14"},
        {"%.2f%%", 12.345, "12.35%"},
        {"%.1f kg", 2.0, "2 kg"},
        {"%lf", 0.25, "0.25"},
        {"%g", kInf, "1.79769e+308"},  // clamped before formatting
        {"%d", 1.0, ""},               // not a real conversion
        {"%f %f", 1.0, ""},            // two conversions
        {"%s", 1.0, ""},
        {"%*f", 1.0, ""},
        {"%n", 1.0, ""},
        {"%Lf", 1.0, ""},
        {"no conversion", 1.0, ""},
        {"%", 1.0, ""},
    };
    for (const auto& c : formats) {
        GBuffer b("previous");
        b.Set(c.x, GBuffer(c.format));
        EXPECT_EQ(Text(b), c.text) << c.format;
    }
    EXPECT_EQ(Text(GBuffer(0.5, GBuffer("%.4f"))), "0.5");
    // Output beyond 1,023 characters is cut, never written past a bound.
    GBuffer wide;
    wide.Set(1.0, GBuffer("%2000.1f"));
    EXPECT_EQ(wide.GetLength(), 1023);
}

void CheckIntegers()
{
    GBuffer b;
    b.Set(int32_t(INT32_MIN));
    EXPECT_EQ(Text(b), "-2147483648");
    b.Set(uint32_t(4294967295u));
    EXPECT_EQ(Text(b), "4294967295");
    b.Set(int32_t(5), int32_t(3));
    EXPECT_EQ(Text(b), "005");
    b.Set(int32_t(-5), int32_t(3));
    EXPECT_EQ(Text(b), "-005");
    b.Set(int32_t(1234), int32_t(2));
    EXPECT_EQ(Text(b), "1234");
    b.Set(int32_t(0), int32_t(0));
    EXPECT_EQ(Text(b), "");
    EXPECT_EQ(Text(GBuffer(int32_t(-42))), "-42");
    EXPECT_EQ(Text(GBuffer(uint32_t(42))), "42");
    EXPECT_EQ(Text(GBuffer(int64_t(INT64_MIN))), "-9223372036854775808");
    EXPECT_EQ(Text(GBuffer(uint64_t(18446744073709551615ull))), "18446744073709551615");
    EXPECT_EQ(GBuffer(int32_t(7)).GetPtr()[1], 0) << "terminated";
}

void CheckTextToNumbers()
{
    const struct {
        const char* text;
        int32_t value;
    } int32s[] = {{" 42", 42},           {"\t-17x", -17},         {"99999999999", 2147483647},
                  {"-99999999999", INT32_MIN}, {"abc", 0},         {"+5", 5},
                  {"\f7", 7},            {"", 0},                 {"-2147483648", INT32_MIN}};
    for (const auto& c : int32s)
        EXPECT_EQ(GBuffer(c.text).GetInt32(), c.value) << c.text;

    const struct {
        const char* text;
        int64_t value;
    } int64s[] = {{"\b 12", 12},  // backspace is white space
                  {"\f12", 0},    // form feed is not
                  {"\r\n\v\t 9", 9},
                  {"-9223372036854775808", INT64_MIN},
                  {"18446744073709551617", 1},  // wraps
                  {"  +", 0},
                  {"12 34", 12}};
    for (const auto& c : int64s)
        EXPECT_EQ(GBuffer(c.text).GetInt64(), c.value) << c.text;

    EXPECT_EQ(GBuffer("4294967295").GetUInt32(), 4294967295u);
    EXPECT_EQ(GBuffer("-1").GetUInt32(), 4294967295u);
    EXPECT_EQ(GBuffer("4294967296").GetUInt32(), 0u);

    const struct {
        const char* text;
        double value;
    } reals[] = {{"12abc", 12},   {"1e", 0},        {"-.5", -0.5},     {" 5", 0},      {"INF", kInf},
                 {"-infinity", -kInf}, {"1.5E3", 1500}, {".", 0},         {"5.", 5},      {"1e-2x", 0.01},
                 {"0x10", 0},     {"1,5", 1},       {"+2.25e+1", 22.5}, {"", 0},        {"e5", 0},
                 {"0.1", 0.1}};
    for (const auto& c : reals)
        EXPECT_EQ(GBuffer(c.text).GetReal(), c.value) << c.text;
    EXPECT_TRUE(std::isnan(GBuffer("nan(abc)").GetReal()));
    EXPECT_TRUE(std::isnan(GBuffer("NaN").GetReal()));

    for (double x : {0.5, -123.25, 1e-5, 98765.4321, 3.0}) {
        GBuffer b;
        b.SetWithHighPrecision(x);
        EXPECT_DOUBLE_EQ(b.GetReal(), x) << Text(b);
    }
}

TEST(BufferNumbers, RealsToText)
{
    CheckRealsToText();
}

// In scientific notation the mantissa has the fewest fraction digits, up to
// fifteen, that read back as the value: the value's own digits rounded half
// up, so that every integer of up to sixteen digits and every value read
// from a short text are written with those digits and read back whole.
TEST(BufferNumbers, HighPrecisionMantissasAreTheValuesOwnDigits)
{
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {94444445.0, "9.4444445e07"},
        {-94444445.0, "-9.4444445e07"},
        {2147483647.0, "2.147483647e09"},
        {-2147483648.0, "-2.147483648e09"},
        {81100000.0, "8.11e07"},
        {1e-21, "1e-21"},
        {7.77e62, "7.77e62"},
        {9007199254740993.0, "9.007199254740992e15"},
        {1234567890123456.0, "1.234567890123456e15"},
        {DBL_MAX, "1.797693134862316e308"},
        {5e-324, "5e-324"},
        // Exactly halfway at the fifteenth fraction digit: rounded up.
        {123456.00048828125, "1.234560004882813e05"},
    };
    for (const auto& c : cases) {
        GBuffer b;
        b.SetWithHighPrecision(c.x);
        EXPECT_EQ(Text(b), c.text) << c.text;
    }
    for (double x : {94444445.0, 1e-21, 7.777777777777779e62, 8.11e7, 123456789.0, 1e22}) {
        GBuffer b;
        b.SetWithHighPrecision(x);
        EXPECT_EQ(b.GetReal(), x) << Text(b);
    }
}

TEST(BufferNumbers, Integers)
{
    CheckIntegers();
}

TEST(BufferNumbers, TextToNumbers)
{
    CheckTextToNumbers();
}

// Builds a German locale (decimal comma) into the sandbox and makes it the
// process locale, as Qt does with the user's.
TEST(BufferNumbers, TextIsTheSameUnderADecimalCommaLocale)
{
    CLocaleRestorer restore;
    ASSERT_TRUE(UseDecimalCommaLocale()) << "needs localedef and the de_DE sources (package locales)";
    CheckRealsToText();
    CheckIntegers();
    CheckTextToNumbers();
}

}  // namespace
