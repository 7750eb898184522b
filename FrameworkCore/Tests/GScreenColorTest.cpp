#include <gtest/gtest.h>

#include <cmath>

#include "GLocalPrecisionSetter.h"
#include "GScreenColor.h"

namespace {

::testing::AssertionResult Components(const GScreenColor& c, double r, double g, double b, double tolerance = 0)
{
    if (std::fabs(c.GetRed() - r) <= tolerance && std::fabs(c.GetGreen() - g) <= tolerance &&
        std::fabs(c.GetBlue() - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << c.GetRed() << ", " << c.GetGreen() << ", " << c.GetBlue()
                                         << ") instead of (" << r << ", " << g << ", " << b << ")";
}

TEST(ScreenColor, Construction)
{
    EXPECT_TRUE(Components(GScreenColor(), 0, 0, 0));
    EXPECT_TRUE(Components(GScreenColor(0.25), 0.25, 0.25, 0.25));
    EXPECT_TRUE(Components(GScreenColor(0.1, 0.2, 0.3), 0.1, 0.2, 0.3));
    const GScreenColor fromInts(255, 128, 0);
    EXPECT_TRUE(Components(fromInts, 1, 0.5019607843137255, 0));
    EXPECT_EQ(fromInts.GetRedIntValue(), 255);
    EXPECT_EQ(fromInts.GetGreenIntValue(), 128);
    EXPECT_EQ(fromInts.GetBlueIntValue(), 0);
    // Every integer value survives the trip through the reals.
    for (int32_t n = 0; n <= 255; ++n) {
        const GScreenColor c(n, 255 - n, n / 2);
        EXPECT_EQ(c.GetRedIntValue(), n);
        EXPECT_EQ(c.GetGreenIntValue(), 255 - n);
        EXPECT_EQ(c.GetBlueIntValue(), n / 2);
    }
    // Rounded half away from zero; nothing is clamped.
    EXPECT_EQ(GScreenColor(0.5 / 255, -0.5 / 255, 2.0).GetRedIntValue(), 1);
    EXPECT_EQ(GScreenColor(0.5 / 255, -0.5 / 255, 2.0).GetGreenIntValue(), -1);
    EXPECT_EQ(GScreenColor(0.5 / 255, -0.5 / 255, 2.0).GetBlueIntValue(), 510);

    GScreenColor c(0.1, 0.2, 0.3);
    double r, g, b;
    c.GetRGB(r, g, b);
    EXPECT_EQ(r, 0.1);
    EXPECT_EQ(g, 0.2);
    EXPECT_EQ(b, 0.3);
    c.Set(0.7);
    EXPECT_TRUE(Components(c, 0.7, 0.7, 0.7));
    c.Set(0.4, 0.5, 0.6);
    EXPECT_TRUE(Components(c, 0.4, 0.5, 0.6));
    c.Clear();
    EXPECT_TRUE(Components(c, 0, 0, 0));
}

TEST(ScreenColor, Gray)
{
    EXPECT_DOUBLE_EQ(GScreenColor(1.0, 1.0, 1.0).GetGray(), 1.0);
    EXPECT_DOUBLE_EQ(GScreenColor(1.0, 0.0, 0.0).GetGray(), 0.3);
    EXPECT_DOUBLE_EQ(GScreenColor(0.0, 1.0, 0.0).GetGray(), 0.59);
    EXPECT_DOUBLE_EQ(GScreenColor(0.0, 0.0, 1.0).GetGray(), 0.11);
    EXPECT_DOUBLE_EQ(GScreenColor(0.5).GetGray(), 0.5);
}

TEST(ScreenColor, EqualityUsesTheTolerance)
{
    const GScreenColor c(0.1, 0.2, 0.3);
    EXPECT_TRUE(c == GScreenColor(0.1 + 1e-5, 0.2 - 1e-5, 0.3 + 1e-5));
    EXPECT_FALSE(c != GScreenColor(0.1 + 1e-5, 0.2, 0.3));
    EXPECT_TRUE(c != GScreenColor(0.1 + 2e-5, 0.2, 0.3));
    EXPECT_TRUE(c != GScreenColor(0.1, 0.2 + 2e-5, 0.3));
    EXPECT_TRUE(c != GScreenColor(0.1, 0.2, 0.3 + 2e-5));
    GLocalPrecisionSetter loose(1e-4);
    EXPECT_TRUE(c == GScreenColor(0.1 + 2e-5, 0.2, 0.3));
}

struct HsvCase {
    double rgb[3];
    double hsv[3];
};

TEST(ScreenColor, RgbToHsv)
{
    // Expected values from Python's colorsys.rgb_to_hsv, which uses the same
    // hexcone model (its gray test is exact where ours allows 0.0001).
    const HsvCase cases[] = {
        {{1, 0, 0}, {0, 1, 1}},
        {{0, 1, 0}, {1.0 / 3, 1, 1}},
        {{0, 0, 1}, {2.0 / 3, 1, 1}},
        {{1, 0, 1}, {5.0 / 6, 1, 1}},
        {{1, 1, 0}, {1.0 / 6, 1, 1}},
        {{0.2, 0.4, 0.6}, {0.5833333333333334, 0.6666666666666666, 0.6}},
        {{0.9, 0.3, 0.1}, {0.04166666666666665, 0.888888888888889, 0.9}},
        {{0.5, 0.25, 0.75}, {0.75, 0.6666666666666666, 0.75}},
        {{0.1, 0.8, 0.35}, {0.39285714285714285, 0.875, 0.8}},
        {{1, 0.5, 0}, {0.08333333333333333, 1, 1}},
        // Grays: no hue and no saturation.
        {{0.5, 0.5, 0.5}, {0, 0, 0.5}},
        {{0.5, 0.50005, 0.49996}, {0, 0, 0.50005}},
        {{0, 0, 0}, {0, 0, 0}},
        {{1, 1, 1}, {0, 0, 1}},
    };
    for (const HsvCase& c : cases) {
        double h, s, v;
        GScreenColor(c.rgb[0], c.rgb[1], c.rgb[2]).GetHSV(h, s, v);
        EXPECT_NEAR(h, c.hsv[0], 1e-15) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
        EXPECT_NEAR(s, c.hsv[1], 1e-15) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
        EXPECT_NEAR(v, c.hsv[2], 1e-15) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
    }
    // Just above the gray limit a hue appears.
    double h, s, v;
    GScreenColor(0.5, 0.5, 0.5002).GetHSV(h, s, v);
    EXPECT_NEAR(h, 2.0 / 3, 1e-12);
    EXPECT_GT(s, 0);
}

TEST(ScreenColor, HsvToRgb)
{
    // Expected values from Python's colorsys.hsv_to_rgb.
    const HsvCase cases[] = {
        {{0.8, 0.4, 0.5200000000000004}, {0.95, 0.5, 0.8}},
        {{1, 0.30000000000000004, 0}, {0.05, 1, 1}},
        {{0.7560000000000001, 0.9, 0.7200000000000001}, {0.3, 0.2, 0.9}},
        {{0.12000000000000002, 0.23200000000000012, 0.4}, {0.6, 0.7, 0.4}},
        {{1, 0, 0}, {0, 1, 1}},
        {{1, 0, 0}, {1, 1, 1}},  // hue 1 is the first sector again: red
        {{0, 1, 0}, {1.0 / 3, 1, 1}},
        {{0, 0, 1}, {2.0 / 3, 1, 1}},
    };
    for (const HsvCase& c : cases) {
        GScreenColor color;
        color.SetHSV(c.hsv[0], c.hsv[1], c.hsv[2]);
        EXPECT_TRUE(Components(color, c.rgb[0], c.rgb[1], c.rgb[2], 1e-15))
            << c.hsv[0] << " " << c.hsv[1] << " " << c.hsv[2];
    }
    // No saturation: a gray of the value, whatever the hue.
    for (double hue : {-1.0, 0.0, 0.3, 1.0, 7.5}) {
        GScreenColor gray;
        gray.SetHSV(hue, 0, 0.7);
        EXPECT_TRUE(Components(gray, 0.7, 0.7, 0.7)) << hue;
        gray.SetHSV(hue, -0.5, 0.7);
        EXPECT_TRUE(Components(gray, 0.7, 0.7, 0.7)) << hue;
    }
    // A negative hue falls to the first sector with a negative fraction.
    GScreenColor odd;
    odd.SetHSV(-0.1, 1, 1);
    EXPECT_TRUE(Components(odd, 1, -0.6, 0, 1e-15));
}

// RGB -> HSV -> RGB over a grid of colours: back within 1e-12, except that
// near-grays (components within 0.0001) come back as the gray of their largest
// component, within 0.0001.
TEST(ScreenColor, RoundTripFromRgb)
{
    const int steps = 20;
    for (int r = 0; r <= steps; ++r)
        for (int g = 0; g <= steps; ++g)
            for (int b = 0; b <= steps; ++b) {
                const GScreenColor original(double(r) / steps, double(g) / steps, double(b) / steps);
                double h, s, v;
                original.GetHSV(h, s, v);
                ASSERT_GE(h, 0);
                ASSERT_LT(h, 1);
                ASSERT_GE(s, 0);
                ASSERT_LE(s, 1);
                GScreenColor back;
                back.SetHSV(h, s, v);
                ASSERT_TRUE(Components(back, original.GetRed(), original.GetGreen(), original.GetBlue(), 1e-12))
                    << r << " " << g << " " << b;
            }
    const GScreenColor nearGray(0.3, 0.30004, 0.29996);
    double h, s, v;
    nearGray.GetHSV(h, s, v);
    GScreenColor back;
    back.SetHSV(h, s, v);
    EXPECT_TRUE(Components(back, 0.30004, 0.30004, 0.30004));
    EXPECT_TRUE(Components(back, nearGray.GetRed(), nearGray.GetGreen(), nearGray.GetBlue(), 1e-4));
}

// HSV -> RGB -> HSV over a grid: back within 1e-12 where the colour has a
// hue (saturation x value above 0.0001); hue 1 comes back as red, hue 0.
TEST(ScreenColor, RoundTripFromHsv)
{
    const int steps = 24;
    for (int hi = 0; hi <= steps; ++hi)
        for (int si = 1; si <= 10; ++si)
            for (int vi = 1; vi <= 10; ++vi) {
                const double h = double(hi) / steps;
                const double s = si / 10.0;
                const double v = vi / 10.0;
                GScreenColor color;
                color.SetHSV(h, s, v);
                double h2, s2, v2;
                color.GetHSV(h2, s2, v2);
                // Hue is an angle: 1 - 1e-17 and 0 are the same red (a
                // rounding of t = v + (p - q) can land a red just below 1).
                const double hueDistance = std::fabs(h2 - h) - std::floor(std::fabs(h2 - h) + 0.5);
                ASSERT_NEAR(hueDistance, 0, 1e-12) << h << " " << s << " " << v << " gave hue " << h2;
                ASSERT_GE(h2, 0);
                ASSERT_LE(h2, 1);  // -1e-17 + 6 rounds to 6: hue 1, which SetHSV takes as red
                ASSERT_NEAR(s2, s, 1e-12) << h << " " << s << " " << v;
                ASSERT_NEAR(v2, v, 1e-12) << h << " " << s << " " << v;
            }
}

}  // namespace
