/*
 * Checks the free geometry functions: segment intersection codes, the non-zero winding
 * point-in-polygon test, whether a polyline touches a rectangle, and the value, derivative and
 * bounding box of a cubic Bézier. Each function gets a few hand-worked cases. It is then checked
 * against a few thousand oracle cases, read through RunOracle and ParseNumberLines one case per
 * line, or against seeded random curves checked by dense sampling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "GGeometryFunctions.h"
#include "PythonOracle.h"

namespace {

TEST(GLineSegmentIntersection, DocumentedCases)
{
    struct Case {
        double s[8];
        int32_t code;
        double x, y;  // checked for codes 0 and 1
    };
    // (0,0)-(2,2) and (0,2)-(2,0) cross at (1, 1), code 0. The lines through (0,0)-(1,1) and
    // (3,0)-(3,1) meet at (3, 3), on neither segment, code 1. y = 0 and y = 1 are parallel, code
    // 2. Two separate pieces of y = 0 lie on one line, code 3.
    const Case cases[] = {
        {{0, 0, 2, 2, 0, 2, 2, 0}, 0, 1, 1},
        {{0, 0, 1, 1, 3, 0, 3, 1}, 1, 3, 3},
        {{0, 0, 1, 0, 0, 1, 1, 1}, 2, 0, 0},
        {{0, 0, 1, 0, 2, 0, 3, 0}, 3, 0, 0},
    };
    for (const Case& c : cases) {
        double x = -99, y = -99;
        const double* s = c.s;
        EXPECT_EQ(GetLineSegmentIntersection(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], x, y), c.code);
        if (c.code <= 1) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        } else {
            EXPECT_EQ(x, -99) << "parallel lines write no point";
            EXPECT_EQ(y, -99);
        }
    }
}

TEST(GLineSegmentIntersection, CodesAndPointsMatchExactArithmetic)
{
    // Each oracle line holds the eight coordinates, the expected code and, for codes 0 and 1, the
    // point. The point is compared to a relative 1e-12, with the scale never taken below 1.
    const auto lines = ParseNumberLines(RunOracle("polygon_cases.py", {"segments", "3000", "5"}));
    ASSERT_EQ(lines.size(), 3000u);
    int byCode[4] = {0, 0, 0, 0};
    for (const auto& l : lines) {
        double x = -99, y = -99;
        const int32_t code = GetLineSegmentIntersection(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], x, y);
        SCOPED_TRACE(::testing::PrintToString(l));
        ASSERT_EQ(code, int32_t(l[8]));
        ++byCode[code];
        if (code <= 1) {
            EXPECT_NEAR(x, l[9], 1e-12 * std::max(1.0, std::fabs(l[9])));
            EXPECT_NEAR(y, l[10], 1e-12 * std::max(1.0, std::fabs(l[10])));
        }
    }
    // The integer grid gives every kind, touching ends and overlaps included.
    for (int code = 0; code < 4; ++code)
        EXPECT_GT(byCode[code], 10) << "code " << code;
}

TEST(GIsPointInPoly, DocumentedCases)
{
    // Points on the edge x = 1 count as inside and points on x = 0 as outside, and a vertex count
    // of 0 gives false.
    double square[] = {0, 0, 1, 0, 1, 1, 0, 1};
    EXPECT_TRUE(IsPointInPoly(0.5, 0.5, square, 4));
    EXPECT_TRUE(IsPointInPoly(1, 0.5, square, 4));
    EXPECT_FALSE(IsPointInPoly(0, 0.5, square, 4));
    EXPECT_FALSE(IsPointInPoly(0.5, 0.5, square, 0));
    EXPECT_FALSE(IsPointInPoly(2, 0.5, square, 4));
    // The same square walked the other way round: the winding changes
    // sign, not the answer.
    double reversed[] = {0, 1, 1, 1, 1, 0, 0, 0};
    EXPECT_TRUE(IsPointInPoly(0.5, 0.5, reversed, 4));
}

TEST(GIsPointInPoly, NonZeroWindingOfSelfIntersectingPolygons)
{
    // A pentagram: its centre is wound twice and counts as inside, the
    // even-odd rule would call it outside.
    std::vector<double> star;
    // Vertex k sits at 90 + 144 k degrees, so each edge skips one vertex of the pentagon and the
    // edges cross.
    for (int k = 0; k < 5; ++k) {
        const double angle = M_PI / 2 + k * 4 * M_PI / 5;
        star.push_back(std::cos(angle));
        star.push_back(std::sin(angle));
    }
    EXPECT_TRUE(IsPointInPoly(0, 0, star.data(), 5));
    // A bow tie crossing itself: its two lobes wind in opposite senses,
    // both non-zero.
    double bowTie[] = {0, 0, 2, 2, 2, 0, 0, 2};
    EXPECT_TRUE(IsPointInPoly(0.2, 1, bowTie, 4));
    EXPECT_TRUE(IsPointInPoly(1.8, 1, bowTie, 4));
    EXPECT_FALSE(IsPointInPoly(1, 0.2, bowTie, 4));
}

TEST(GIsPointInPoly, AgreesWithAnAngleSumWindingNumber)
{
    // Each line is x, y, the vertex count n, 2 n coordinates and the expected flag. The bounds of
    // 300 and 2700 make sure both answers occur often.
    const auto lines = ParseNumberLines(RunOracle("polygon_cases.py", {"winding", "3000", "9"}));
    ASSERT_EQ(lines.size(), 3000u);
    int inside = 0;
    for (const auto& l : lines) {
        const int n = int(l[2]);
        std::vector<double> poly(l.begin() + 3, l.begin() + 3 + 2 * n);
        SCOPED_TRACE(::testing::PrintToString(l));
        const bool expected = l[3 + 2 * n] != 0;
        EXPECT_EQ(IsPointInPoly(l[0], l[1], poly.data(), n), expected);
        inside += expected;
    }
    EXPECT_GT(inside, 300);
    EXPECT_LT(inside, 2700);
}

TEST(GIsRectOnPolyEdge, DocumentedCases)
{
    // The rectangle is given as minimum x, minimum y, maximum x and maximum y. The horizontal at y
    // = 0.5 crosses the unit square even though neither of its ends lies inside it.
    const double through[] = {-1, 0.5, 2, 0.5};
    EXPECT_TRUE(IsRectOnPolyEdge(through, 2, 0, 0, 1, 1));
    // A closed loop one unit outside the square never meets it, and lying inside the loop does not
    // count as touching.
    const double around[] = {-1, -1, 2, -1, 2, 2, -1, 2, -1, -1};
    EXPECT_FALSE(IsRectOnPolyEdge(around, 5, 0, 0, 1, 1));
    // The open polyline's closing edge is not tested.
    const double openAround[] = {-1, 0.5, -1, 2, 2, 2, 2, 0.5};
    EXPECT_FALSE(IsRectOnPolyEdge(openAround, 4, 0, 0, 1, 1));
    // Touching a corner or a border counts.
    const double corner[] = {-1, 0, 0, 1, 1, 2};
    EXPECT_TRUE(IsRectOnPolyEdge(corner, 3, 0, 0, 1, 1));
    // Fewer than two points give no segment.
    EXPECT_FALSE(IsRectOnPolyEdge(through, 1, -5, -5, 5, 5));
    EXPECT_FALSE(IsRectOnPolyEdge(through, 0, -5, -5, 5, 5));
    // A diagonal that passes a corner outside needs several clipping moves.
    const double nearMiss[] = {-1, 0.9, 0.1, 2.01};
    EXPECT_FALSE(IsRectOnPolyEdge(nearMiss, 2, 0, 0, 1, 1));
}

TEST(GIsRectOnPolyEdge, AgreesWithShapely)
{
    // Each line is the rectangle's four bounds, the point count n, 2 n coordinates and the
    // expected flag.
    const auto lines = ParseNumberLines(RunOracle("polygon_cases.py", {"touching", "3000", "13"}));
    ASSERT_EQ(lines.size(), 3000u);
    int hits = 0;
    for (const auto& l : lines) {
        const int n = int(l[4]);
        std::vector<double> points(l.begin() + 5, l.begin() + 5 + 2 * n);
        SCOPED_TRACE(::testing::PrintToString(l));
        const bool expected = l[5 + 2 * n] != 0;
        EXPECT_EQ(IsRectOnPolyEdge(points.data(), n, l[0], l[1], l[2], l[3]), expected);
        hits += expected;
    }
    EXPECT_GT(hits, 300);
    EXPECT_LT(hits, 2700);
}

TEST(GCalcBezier, ValueAndDerivativeMatchTheBernsteinForm)
{
    // CalcBezValue takes t and the four values of one coordinate, and t = 0 and t = 1 give the end
    // values. At 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, giving 3/8 + 3/8 = 0.75.
    EXPECT_EQ(CalcBezValue(0, 3, 5, 7, 11), 3);
    EXPECT_EQ(CalcBezValue(1, 3, 5, 7, 11), 11);
    EXPECT_DOUBLE_EQ(CalcBezValue(0.5, 0, 1, 1, 0), 0.75);
    // The derivative against a central difference of the value.
    std::mt19937 gen(3);
    // t stays within [0.05, 0.95], so t ± h never leaves [0, 1]. CalcBezierDeriv takes the points
    // as interleaved x, y pairs, while CalcBezValue takes every other entry for one coordinate.
    std::uniform_real_distribution<double> u(-5, 5), t01(0.05, 0.95);
    for (int i = 0; i < 200; ++i) {
        double c[8];
        for (double& v : c)
            v = u(gen);
        const double t = t01(gen);
        double dx = 0, dy = 0;
        CalcBezierDeriv(t, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], dx, dy);
        const double h = 1e-6;
        const double ex = (CalcBezValue(t + h, c[0], c[2], c[4], c[6]) - CalcBezValue(t - h, c[0], c[2], c[4], c[6])) / (2 * h);
        const double ey = (CalcBezValue(t + h, c[1], c[3], c[5], c[7]) - CalcBezValue(t - h, c[1], c[3], c[5], c[7])) / (2 * h);
        EXPECT_NEAR(dx, ex, 1e-6);
        EXPECT_NEAR(dy, ey, 1e-6);
    }
}

TEST(GCalcBezier, DocumentedBoundingBox)
{
    double minX = -1, minY = -1, maxX = -1, maxY = -1;
    // The control points are (0,0), (0,1), (1,1) and (1,0). y peaks at 0.75 at t = 0.5 while both
    // end points have y = 0, so the box must take the curve's extreme and not just its end points.
    CalcBezierBBox(0, 0, 0, 1, 1, 1, 1, 0, minX, minY, maxX, maxY);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxX, 1);
    EXPECT_EQ(maxY, 0.75);
}

TEST(GCalcBezier, BoundingBoxHoldsEverySampleAndTouchesTheExtremes)
{
    std::mt19937 gen(17);
    std::uniform_real_distribution<double> u(-1, 1);
    // Each of 40 random segments is sampled at 100001 values of t. The box must hold every sample
    // and lie within 1e-9 of the sampled extremes, since samples can only fall short of the true
    // extreme.
    const int cSamples = 100000;
    for (int segment = 0; segment < 40; ++segment) {
        double c[8];
        for (double& v : c)
            v = u(gen);
        double minX, minY, maxX, maxY;
        CalcBezierBBox(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], minX, minY, maxX, maxY);
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        for (int k = 0; k <= cSamples; ++k) {
            const double t = double(k) / cSamples;
            const double x = CalcBezValue(t, c[0], c[2], c[4], c[6]);
            const double y = CalcBezValue(t, c[1], c[3], c[5], c[7]);
            lo[0] = std::min(lo[0], x);
            hi[0] = std::max(hi[0], x);
            lo[1] = std::min(lo[1], y);
            hi[1] = std::max(hi[1], y);
        }
        SCOPED_TRACE(::testing::PrintToString(std::vector<double>(c, c + 8)));
        // Containment, up to the rounding of two evaluations.
        EXPECT_LE(minX, lo[0] + 1e-15);
        EXPECT_LE(minY, lo[1] + 1e-15);
        EXPECT_GE(maxX, hi[0] - 1e-15);
        EXPECT_GE(maxY, hi[1] - 1e-15);
        // Tightness: the box is no larger than the sampled extremes.
        EXPECT_GE(minX, lo[0] - 1e-9);
        EXPECT_GE(minY, lo[1] - 1e-9);
        EXPECT_LE(maxX, hi[0] + 1e-9);
        EXPECT_LE(maxY, hi[1] + 1e-9);
    }
}

}  // namespace
