// Rectangles between the framework and Qt.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "GQPositionSupport.h"

using namespace GQPositionSupport;

namespace {

struct Edges {
    double minX, minY, maxX, maxY;
};

TEST(PositionSupport, QtRectanglesIntoTheFramework)
{
    const struct {
        QRect rect;
        Edges edges;
    } cases[] = {
        {QRect(0, 0, 10, 10), {0, 0, 9, 9}},
        {QRect(5, -3, 4, 7), {5, -3, 8, 3}},
        {QRect(-20, -10, 1, 1), {-20, -10, -20, -10}},
        {QRect(), {0, 0, -1, -1}},
    };
    for (const auto& c : cases) {
        const GRectBase<double> rect = ToGRect(c.rect);
        EXPECT_EQ(rect.GetMinX(), c.edges.minX);
        EXPECT_EQ(rect.GetMinY(), c.edges.minY);
        EXPECT_EQ(rect.GetMaxX(), c.edges.maxX);
        EXPECT_EQ(rect.GetMaxY(), c.edges.maxY);
    }
}

TEST(PositionSupport, FrameworkRectanglesIntoQt)
{
    const struct {
        Edges edges;
        QRect rect;
    } cases[] = {
        // The rule takes y from the maximum and adds no 1 to the lengths.
        {{0, 0, 9, 9}, QRect(0, 9, 9, 9)},
        {{5, -3, 8, 3}, QRect(5, 3, 3, 6)},
        // Truncated towards zero, each value on its own.
        {{-1.7, 2.2, 3.9, 5.8}, QRect(-1, 5, 5, 3)},
        {{0.9, -0.9, 0.95, -0.5}, QRect(0, 0, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToQRect(GRectBase<double>(c.edges.minX, c.edges.minY, c.edges.maxX, c.edges.maxY)), c.rect);
}

TEST(PositionSupport, InfiniteOrNaNEdgesGiveTheNullRectangle)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    GRectBase<double> infinite;
    infinite.SetInfinite();
    EXPECT_TRUE(ToQRect(infinite).isNull());
    for (int edge = 0; edge < 4; ++edge) {
        for (const double bad : {inf, -inf, nan}) {
            double values[4] = {1, 2, 3, 4};
            values[edge] = bad;
            EXPECT_TRUE(ToQRect(GRectBase<double>(values[0], values[1], values[2], values[3])).isNull())
                << edge << " " << bad;
        }
    }
}

// Beyond the int range the values are clamped so that every edge Qt computes
// stays an int, and so does every sum it forms on the way: QRect(x, y, w, h)
// adds x + w before it takes 1 away (the UBSan build checks Qt's own
// arithmetic too).
TEST(PositionSupport, HugeValuesAreClamped)
{
    const QRect far = ToQRect(GRectBase<double>(1e12, -1e12, 2e12, 3e12));
    EXPECT_EQ(far.left(), INT_MAX - 1);
    EXPECT_EQ(far.top(), INT_MAX - 1);
    EXPECT_EQ(far.right(), INT_MAX - 1);
    EXPECT_EQ(far.bottom(), INT_MAX - 1);
    EXPECT_EQ(far.width(), 1);
    EXPECT_EQ(far.height(), 1);

    const QRect everything = ToQRect(GRectBase<double>(-1e300, -1e300, 1e300, 1e300));
    EXPECT_EQ(everything.left(), -INT_MAX);
    EXPECT_EQ(everything.width(), INT_MAX);
    EXPECT_EQ(everything.right(), -1);
    EXPECT_EQ(everything.top(), INT_MAX - 1);
    EXPECT_EQ(everything.height(), 1);

    // Lengths that overflow double itself.
    const QRect wide = ToQRect(GRectBase<double>(-1.5e308, 0, 1.5e308, 10));
    EXPECT_EQ(wide.left(), -INT_MAX);
    EXPECT_EQ(wide.width(), INT_MAX);
    EXPECT_EQ(wide.height(), 10);

    // Reversed edges give negative lengths, clamped alike.
    const QRect reversed = ToQRect(GRectBase<double>(-3e9, 0, -4e9, -5));
    EXPECT_EQ(reversed.left(), -INT_MAX);
    EXPECT_EQ(reversed.right(), INT_MIN);
    EXPECT_EQ(reversed.height(), -5);
}

// Whatever the values, the start plus the length (the sum QRect's
// constructor forms) and both far edges fit an int.
TEST(PositionSupport, TheSumsQtFormsStayInts)
{
    const double values[] = {-1e300, -3e9, -double(INT_MAX) - 1, -double(INT_MAX), -1e9, -1, 0, 1, 1e9,
                             double(INT_MAX) - 1, double(INT_MAX), 3e9, 1e300};
    for (const double minX : values)
        for (const double maxX : values) {
            const QRect rect = ToQRect(GRectBase<double>(minX, 0, maxX, 1));
            const int64_t end = int64_t(rect.left()) + int64_t(rect.width());
            EXPECT_LE(end, int64_t(INT_MAX)) << minX << " " << maxX;
            EXPECT_GE(end - 1, int64_t(INT_MIN)) << minX << " " << maxX;
            EXPECT_EQ(int64_t(rect.right()), end - 1) << minX << " " << maxX;
            const QRect flipped = ToQRect(GRectBase<double>(0, minX, 1, maxX));
            const int64_t bottomEnd = int64_t(flipped.top()) + int64_t(flipped.height());
            EXPECT_LE(bottomEnd, int64_t(INT_MAX)) << minX << " " << maxX;
            EXPECT_EQ(int64_t(flipped.bottom()), bottomEnd - 1) << minX << " " << maxX;
        }
}

}  // namespace
