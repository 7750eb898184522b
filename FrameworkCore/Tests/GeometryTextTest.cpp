/*
 * Checks that points, sizes, rectangles, matrices and screen colors write themselves as ASCII text
 * and read themselves back from text. TextOf calls ToString, expects the ASCII encoding and turns
 * the bytes into a std::string through Text, so each expectation compares plain strings. ReadBack
 * writes a value and builds a new one from that text, which lets the round-trip checks rely on
 * each type's own equality. CheckRoundTrips is shared, so the same round trips run under the
 * default locale and again under a decimal-comma locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "GLocalPrecisionSetter.h"
#include "GMatrixBase.h"
#include "GPointBase.h"
#include "GRectBase.h"
#include "GScreenColor.h"
#include "GSizeBase.h"
#include "GString.h"
#include "StringTestSupport.h"
#include "TestLocale.h"
#include "TestSandbox.h"

namespace {

const double cInf = std::numeric_limits<double>::infinity();
const double cNaN = std::numeric_limits<double>::quiet_NaN();

using GeometryText = StringsTest;

std::string Text(const GString& text)
{
    // The string is built from the buffer and its stated length, so it holds exactly the encoded
    // bytes and does not depend on a terminating zero.
    return std::string(static_cast<const char*>(text.GetEncodedBuffer()), size_t(text.GetEncodedBuffer().GetLength()));
}

template <class Value>
std::string TextOf(const Value& value)
{
    GString text;
    value.ToString(text);
    // Every value must be written in the ASCII encoding, whatever the text's content or the
    // process locale.
    EXPECT_EQ(Text(text.GetEncodingName()), "ASCIIEncoding");
    return Text(text);
}

template <class Value>
Value ReadBack(const Value& value)
{
    GString text;
    value.ToString(text);
    // Reading goes through the type's constructor from GString, and the caller compares with the
    // type's own operator==.
    return Value(text);
}

TEST_F(GeometryText, PointsAndSizesWrite)
{
    EXPECT_EQ(TextOf(GPointBase<double>(12.5, 3)), "12.5 3");
    // Points switch to scientific notation with a two-digit exponent from 100,000 on, while 12.5
    // stays plain.
    EXPECT_EQ(TextOf(GPointBase<double>(100000, 0)), "1e05 0");
    EXPECT_EQ(TextOf(GPointBase<double>(-0.25, 0.0009765625)), "-0.25 9.765625e-04");
    EXPECT_EQ(TextOf(GPointBase<int32_t>(-7, 42)), "-7 42");
    EXPECT_EQ(TextOf(GPointBase<int16_t>(-32768, 32767)), "-32768 32767");
    EXPECT_EQ(TextOf(GSizeBase<double>(8.5, 11)), "8.5 11");
    EXPECT_EQ(TextOf(GSizeBase<int32_t>(640, 480)), "640 480");
}

TEST_F(GeometryText, PointsAndSizesRead)
{
    // Each text is read once as a point and once as a size, and both must give the same pair. "x
    // 4" gives 0 0 because a failed first number leaves both values 0. "1,5 2" gives 1 0 because
    // the comma ends the first number and breaks the second. "7 8 9" ignores the third value.
    const struct {
        const char* text;
        double x, y;
    } cases[] = {
        {"", 0, 0},          {"5", 5, 0},           {"1.5 2.5", 1.5, 2.5}, {"  3\t4 junk", 3, 4},
        {"x 4", 0, 0},       {"1e05 -2", 1e5, -2},  {"-inf 2", -cInf, 2},  {"1,5 2", 1, 0},
        {"7 8 9", 7, 8},     {".5 -.25", 0.5, -0.25},
    };
    for (const auto& c : cases) {
        const GPointBase<double> p{GString(c.text)};
        EXPECT_EQ(p.GetX(), c.x) << c.text;
        EXPECT_EQ(p.GetY(), c.y) << c.text;
        const GSizeBase<double> s{GString(c.text)};
        EXPECT_EQ(s.GetWidth(), c.x) << c.text;
        EXPECT_EQ(s.GetHeight(), c.y) << c.text;
    }
    // Integers take the value truncated toward zero.
    EXPECT_EQ(GPointBase<int32_t>(GString("2.9 -2.9")), GPointBase<int32_t>(2, -2));
    // -0.5 truncates to 0 and 300.99 to 300, with no rounding.
    EXPECT_EQ(GSizeBase<int16_t>(GString("-0.5 300.99")), GSizeBase<int16_t>(0, 300));
    // Text in another encoding is read through its ASCII form.
    EXPECT_EQ(GPointBase<double>(UnicodeString(u"3.25 \u00e94")), GPointBase<double>(3.25, 0));
    EXPECT_EQ(GSizeBase<double>(UnicodeString(u"3.25 4")), GSizeBase<double>(3.25, 4));
}

// Integer points and sizes are written as doubles, in scientific notation
// from 100,000 on, and read back truncated toward zero: the text must hold
// the value's digits exactly.
TEST_F(GeometryText, LargeIntegerPointsAndSizesReadBackWhole)
{
    // These values have up to ten digits and lie beyond the scientific threshold, so the written
    // mantissa must keep every digit. For example, 94444445 becomes 9.4444445e07 and reads back
    // whole.
    const int32_t values[] = {94444445, -94444445, 2147483647, -2147483647 - 1, 123456789, 100001, 999999999};
    for (int32_t v : values) {
        EXPECT_EQ(ReadBack(GPointBase<int32_t>(v, -(v / 3))), GPointBase<int32_t>(v, -(v / 3))) << v;
        EXPECT_EQ(ReadBack(GSizeBase<int32_t>(v / 7, v)), GSizeBase<int32_t>(v / 7, v)) << v;
    }
    EXPECT_EQ(TextOf(GPointBase<int32_t>(94444445, 0)), "9.4444445e07 0");
}

TEST_F(GeometryText, RectanglesWrite)
{
    EXPECT_EQ(TextOf(GRectBase<double>(1, 2.5, 3, 4)), "1 2.5 3 4");
    // Rectangles use fifteen significant digits and a "+" in the exponent, unlike points. -0.0
    // keeps its sign.
    EXPECT_EQ(TextOf(GRectBase<double>(1.0 / 3, 0.1, 1e20, -0.0)), "0.333333333333333 0.1 1e+20 -0");
    GRectBase<double> infinite;
    infinite.SetInfinite();
    EXPECT_EQ(TextOf(infinite), "NegInf NegInf PosInf PosInf");
    EXPECT_EQ(TextOf(GRectBase<double>(-cInf, 0, 5, cInf)), "NegInf 0 5 PosInf");
    // For int16_t, the lowest value is written as NegInf on a minimum edge and the highest as
    // PosInf on a maximum edge.
    EXPECT_EQ(TextOf(GRectBase<int16_t>(-32768, 0, 32767, 5)), "NegInf 0 PosInf 5");
    // Only an infinite minimum and an infinite maximum have names.
    EXPECT_EQ(TextOf(GRectBase<int32_t>(2147483647, 0, -2147483647 - 1, 5)), "2147483647 0 -2147483648 5");
    EXPECT_EQ(TextOf(GRectBase<int32_t>()), "0 0 0 0");
}

TEST_F(GeometryText, RectanglesRead)
{
    using Rect = GRectBase<double>;
    // Parts are split on blanks only, and empty parts are dropped. Exactly four parts are needed,
    // or the rectangle stays null. A part that is not a number becomes 0, so "negInf" with a
    // lower-case n reads as 0.
    const struct {
        const char* text;
        double edges[4];
    } cases[] = {
        {"1 2 3 4", {1, 2, 3, 4}},
        {"  1   2 3  4 ", {1, 2, 3, 4}},  // empty parts are dropped
        {"1 2 3", {0, 0, 0, 0}},          // not four parts: null
        {"1 2 3 4 5", {0, 0, 0, 0}},
        {"1\t2 3 4", {0, 0, 0, 0}},       // only blanks separate
        {"", {0, 0, 0, 0}},
        {"NegInf NegInf 10 PosInf", {-cInf, -cInf, 10, cInf}},
        {"PosInf 0 NegInf 0", {0, 0, 0, 0}},  // the names count only on their own sides
        {"negInf 1 2 3", {0, 1, 2, 3}},
        {"1e+20 -0.5 x 4", {1e20, -0.5, 0, 4}},
    };
    for (const auto& c : cases) {
        const Rect r{GString(c.text)};
        EXPECT_EQ(r.GetMinX(), c.edges[0]) << c.text;
        EXPECT_EQ(r.GetMinY(), c.edges[1]) << c.text;
        EXPECT_EQ(r.GetMaxX(), c.edges[2]) << c.text;
        EXPECT_EQ(r.GetMaxY(), c.edges[3]) << c.text;
    }
    const Rect infinite{GString("NegInf NegInf PosInf PosInf")};
    EXPECT_TRUE(infinite.IsInfinite());
    EXPECT_EQ(infinite.GetWidth(), cInf);
    // 1.9 and -1.9 truncate to 1 and -1. PosInf on the maximum x gives the highest int32_t, while
    // NegInf on the maximum y reads as 0.
    const GRectBase<int32_t> longs{GString("1.9 -1.9 PosInf NegInf")};
    EXPECT_EQ(longs, GRectBase<int32_t>(1, -1, 2147483647, 0));
    const GRectBase<int16_t> shorts{GString("NegInf 2 3 PosInf")};
    EXPECT_EQ(shorts, GRectBase<int16_t>(-32768, 2, 3, 32767));
    EXPECT_EQ(Rect(UnicodeString(u"1 2 3 4")), Rect(1, 2, 3, 4));
}

TEST_F(GeometryText, Matrices)
{
    using Matrix = GMatrixBase<double>;
    EXPECT_EQ(TextOf(Matrix()), "1 0 0 1 0 0");
    // The angle is in degrees: 30 gives cosine 0.866025403784439 and sine 0.5.
    EXPECT_EQ(TextOf(Matrix(Matrix::cRotation, 30)), "0.866025403784439 0.5 -0.5 0.866025403784439 0 0");
    // Matrices write 100000 in plain form, unlike points.
    EXPECT_EQ(TextOf(Matrix(2.5, -1, 1e-7, 1e16, 100000, -0.125)), "2.5 -1 1e-07 1e+16 100000 -0.125");

    // Only empty text gives the identity. Shorter text fills the given elements and sets the rest
    // to 0, as "2 0.5 0 2" shows with the translation left at 0 0.
    const Matrix identity{GString("")};
    EXPECT_EQ(identity, Matrix());
    const Matrix partial{GString("2 0.5 0 2")};
    EXPECT_EQ(partial, Matrix(2, 0.5, 0, 2, 0, 0));
    // Text that is not empty is read as it stands: nothing read is all 0.
    const Matrix blank{GString(" ")};
    EXPECT_EQ(blank, Matrix(0, 0, 0, 0, 0, 0));
    const Matrix full{GString("1 2 3 4 5 6 7")};
    EXPECT_EQ(full, Matrix(1, 2, 3, 4, 5, 6));
}

TEST_F(GeometryText, ScreenColors)
{
    EXPECT_EQ(Text(GScreenColor(0.1, 0.2, 0.3).ToString()), "0.1 0.2 0.3");
    EXPECT_EQ(Text(GScreenColor(0.1, 0.2, 0.3).ToString().GetEncodingName()), "ASCIIEncoding");
    // The integer constructor divides by 255, so 128 gives 0.501960784, printed to nine
    // significant digits.
    EXPECT_EQ(TextOf(GScreenColor(255, 128, 0)), "1 0.501960784 0");
    EXPECT_EQ(TextOf(GScreenColor(1e-10, -0.0, 2.5)), "1e-10 -0 2.5");
    // Colors write infinity and NaN in lower case, with no NegInf or PosInf names.
    EXPECT_EQ(TextOf(GScreenColor(cInf, cNaN, 0.0)), "inf nan 0");

    EXPECT_EQ(GScreenColor(GString("0.1 0.2 0.3")), GScreenColor(0.1, 0.2, 0.3));
    EXPECT_EQ(GScreenColor(GString("0.5")), GScreenColor(0.5, 0.0, 0.0));
    GScreenColor c(0.4, 0.5, 0.6);
    // Unreadable text resets all three channels to the default color, not just the unread ones.
    c.SetFromString(GString("a b c"));
    EXPECT_EQ(c, GScreenColor());
    // A missing blue channel is read as 0.
    c.SetFromString(GString("0.25 0.75"));
    EXPECT_EQ(c.GetRed(), 0.25);
    EXPECT_EQ(c.GetGreen(), 0.75);
    EXPECT_EQ(c.GetBlue(), 0);
    c.SetFromString(UnicodeString(u"1 1 1"));
    EXPECT_EQ(c, GScreenColor(1.0));
}

// Written and read back equal as each type defines equality: reals within the
// tolerance, integers exactly.
void CheckRoundTrips()
{
    // The values span the 99999.99 to 100000 boundary, tiny and subnormal numbers, and long
    // mantissas. Each one is paired with several y values.
    const double reals[] = {0,        1,        -1,       0.1,         1.0 / 3,  -2.0 / 3,    12345.678,
                            99999.99, 100000,   0.001,    0.000999,    -2.5e-7,  1e-300,      4.9e-324,
                            1e9 + 0.3, -7654321.123456, 123456789.123, 0.00012345678901234};
    for (double x : reals)
        for (double y : {0.0, 1.5, -3.0 / 7, 987654.321}) {
            EXPECT_EQ(ReadBack(GPointBase<double>(x, y)), GPointBase<double>(x, y)) << x << " " << y;
            EXPECT_EQ(ReadBack(GSizeBase<double>(y, x)), GSizeBase<double>(y, x)) << x << " " << y;
            EXPECT_EQ(ReadBack(GRectBase<double>(x, y, -y, x)), GRectBase<double>(x, y, -y, x)) << x << " " << y;
            EXPECT_EQ(ReadBack(GMatrixBase<double>(x, y, -x, 1, y, x)), GMatrixBase<double>(x, y, -x, 1, y, x))
                << x << " " << y;
        }
    // Fifteen significant digits do not resolve the absolute tolerance of
    // large values: those come back equal in the relative sense.
    {
        // Within this scope, equality is relative with a factor of 1.6e-05. The scope's end
        // restores the previous tolerance for the checks that follow.
        GLocalPrecisionSetter relative(1.6e-05, GLocalPrecisionSetter::cRelative);
        for (double x : {1e12 + 0.123456, -9.87654321012345e20, 1.7e308, -4.5e-310})
            EXPECT_EQ(ReadBack(GRectBase<double>(x, x, x, x)), GRectBase<double>(x, x, x, x)) << x;
    }
    // A NaN point must still compare equal after its round trip.
    EXPECT_EQ(ReadBack(GPointBase<double>(cNaN, 1)), GPointBase<double>(cNaN, 1));
    GRectBase<double> infinite;
    infinite.SetInfinite();
    // The infinite rectangle's edges are written as the names and read back as infinities.
    EXPECT_TRUE(ReadBack(infinite).IsInfinite());
    EXPECT_EQ(ReadBack(GRectBase<double>(-cInf, 1.25, 2, cInf)), GRectBase<double>(-cInf, 1.25, 2, cInf));

    // The w values cross the 100,000 notation threshold in both directions, and v covers both
    // int32_t extremes.
    for (int32_t v : {-2147483647 - 1, -123456789, -1, 0, 7, 2147483647})
        for (int32_t w : {-100000, 0, 99999}) {
            EXPECT_EQ(ReadBack(GPointBase<int32_t>(v, w)), GPointBase<int32_t>(v, w)) << v << " " << w;
            EXPECT_EQ(ReadBack(GSizeBase<int32_t>(w, v)), GSizeBase<int32_t>(w, v)) << v << " " << w;
            EXPECT_EQ(ReadBack(GRectBase<int32_t>(v, w, w, v)), GRectBase<int32_t>(v, w, w, v)) << v << " " << w;
        }
    for (int16_t v : {int16_t(-32768), int16_t(-1), int16_t(0), int16_t(12345), int16_t(32767)}) {
        // The expected value converts -v back to int16_t, so for -32768 both sides hold the same
        // int16_t value.
        EXPECT_EQ(ReadBack(GPointBase<int16_t>(v, -v)), GPointBase<int16_t>(v, int16_t(-v))) << v;
        EXPECT_EQ(ReadBack(GSizeBase<int16_t>(v, v)), GSizeBase<int16_t>(v, v)) << v;
        EXPECT_EQ(ReadBack(GRectBase<int16_t>(v, v, v, v)), GRectBase<int16_t>(v, v, v, v)) << v;
    }

    for (int r = 0; r <= 10; ++r)
        for (double g : {0.0, 1.0 / 3, 0.5019607843137255, 0.999999999, 1.0}) {
            // Red steps through 0, 0.1, ... 1.0, and blue mirrors green.
            const GScreenColor color(r / 10.0, g, 1 - g);
            EXPECT_EQ(GScreenColor(color.ToString()), color) << r << " " << g;
        }
}

TEST_F(GeometryText, RoundTrips)
{
    CheckRoundTrips();
}

// Builds a German locale (decimal comma) into the sandbox and makes it the
// process locale, as Qt does with the user's.
TEST_F(GeometryText, TextIsTheSameUnderADecimalCommaLocale)
{
    // The restorer sets the previous C locale back when the test ends, even after a failed
    // assertion.
    CLocaleRestorer restore;
    // The assertion stops the test when the locale cannot be built, instead of letting it run
    // under the default locale.
    ASSERT_TRUE(UseDecimalCommaLocale()) << "needs localedef and the de_DE sources (package locales)";
    EXPECT_EQ(TextOf(GPointBase<double>(12.5, -0.25)), "12.5 -0.25");
    EXPECT_EQ(TextOf(GRectBase<double>(1.5, 2.5, 3.5, 4.5)), "1.5 2.5 3.5 4.5");
    EXPECT_EQ(TextOf(GMatrixBase<double>(0.5, 0, 0, 0.5, 1.25, 0)), "0.5 0 0 0.5 1.25 0");
    EXPECT_EQ(Text(GScreenColor(0.1, 0.2, 0.3).ToString()), "0.1 0.2 0.3");
    EXPECT_EQ(GPointBase<double>(GString("1.5 2.5")), GPointBase<double>(1.5, 2.5));
    // Reading ignores the locale's decimal comma: "1,5 2" still gives 1 and 0.
    EXPECT_EQ(GPointBase<double>(GString("1,5 2")), GPointBase<double>(1, 0));
    EXPECT_EQ(GScreenColor(GString("0.5 0.25 0.125")), GScreenColor(0.5, 0.25, 0.125));
    EXPECT_EQ(GMatrixBase<double>(GString("0.5 1.5")), GMatrixBase<double>(0.5, 1.5, 0, 0, 0, 0));
    // Every round trip must also hold while the decimal-comma locale is active.
    CheckRoundTrips();
}

}  // namespace
