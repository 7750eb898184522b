/*
 * Tests the least-squares Bezier fitting inside GCurveGenerator through GCurveGeneratorTestAccess.
 * The tests cover the defaults, degenerate and straight inputs, the squared-error bound under
 * which Newton reparameterisation is tried instead of splitting, the choice of split index,
 * termination on coincident and very long noisy runs, and the distance of the result from its
 * points. The distance is measured by LargestDistance, which asks the oracle script. Fitted
 * segments are expected to join end to start exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "CurveTestSupport.h"
#include "GCurveGeneratorTestAccess.h"
#include "GCurveGenerator.h"
#include "TestFunctions.h"

namespace {

using P = GCurveGenerator::Point2Struct;
using Access = GCurveGeneratorTestAccess;

// A default generator uses 1000 samples, tolerance 1e-4 and four Newton passes, and has no output
// table bound outside a fit.
TEST(GCurveFitting, DefaultGenerator)
{
    const GCurveGenerator g;
    EXPECT_EQ(g.GetNumberOfSamples(), 1000u);
    EXPECT_EQ(g.GetTolerance(), 0.0001);
    EXPECT_EQ(Access::MaximumIterations(g), 4);
    EXPECT_FALSE(Access::HasOutput(g));
    const GCurveGenerator other(17, 0.5);
    EXPECT_EQ(other.GetNumberOfSamples(), 17u);
    EXPECT_EQ(other.GetTolerance(), 0.5);
}

TEST(GCurveFitting, FewPointsAndStraightRuns)
{
    // Fewer than two points give no segment at all.
    EXPECT_EQ(Access::Fit({}, 1e-4).GetCount(), 0);
    EXPECT_EQ(Access::Fit({{1, 2}}, 1e-4).GetCount(), 0);
    // Two points give one segment with controls at the thirds of the chord: from (0,0) to (3,6)
    // they are (1,2) and (2,4).
    const GTable<GCubicBezierCurve> two = Access::Fit({{0, 0}, {3, 6}}, 1e-4);
    ASSERT_EQ(two.GetCount(), 1);
    EXPECT_EQ(two[0].start, GPointBase<double>(0, 0));
    EXPECT_EQ(two[0].end, GPointBase<double>(3, 6));
    EXPECT_NEAR(two[0].control1.GetX(), 1, 1e-12);
    EXPECT_NEAR(two[0].control1.GetY(), 2, 1e-12);
    EXPECT_NEAR(two[0].control2.GetX(), 2, 1e-12);
    EXPECT_NEAR(two[0].control2.GetY(), 4, 1e-12);
    // Unevenly spaced points along a line: one segment, controls at thirds.
    std::vector<P> line;
    // The points lie on the line from (2,-1) to (6,2); however unevenly they are spaced, the
    // controls are expected at 1/3 and 2/3 of the way, which is (2 + 4/3, 0) and (2 + 8/3, 1).
    for (double t : {0.0, 0.05, 0.2, 0.21, 0.5, 0.9, 1.0})
        line.push_back({2 + 4 * t, -1 + 3 * t});
    const GTable<GCubicBezierCurve> fitted = Access::Fit(line, 1e-4);
    ASSERT_EQ(fitted.GetCount(), 1);
    EXPECT_NEAR(fitted[0].control1.GetX(), 2 + 4.0 / 3, 1e-9);
    EXPECT_NEAR(fitted[0].control1.GetY(), -1 + 1.0, 1e-9);
    EXPECT_NEAR(fitted[0].control2.GetX(), 2 + 8.0 / 3, 1e-9);
    EXPECT_NEAR(fitted[0].control2.GetY(), -1 + 2.0, 1e-9);
    EXPECT_TRUE(fitted[0].IsStraightLine());
}

// Points of one cubic taken at even steps of t, which the chord-length
// start does not match: the Newton passes can make the fit exact.
std::vector<P> CubicAtEvenT(double scale)
{
    // 61 points of the cubic with controls (0,0), (10,80), (90,-40) and (100,0), each multiplied
    // by scale.
    std::vector<P> points;
    for (int i = 0; i <= 60; ++i) {
        const double t = i / 60.0;
        const double u = 1 - t;
        const double x = 3 * u * u * t * 10 + 3 * u * t * t * 90 + t * t * t * 100;
        const double y = 3 * u * u * t * 80 - 3 * u * t * t * 40;
        points.push_back({scale * x, scale * y});
    }
    return points;
}

TEST(GCurveFitting, ReparameterisationRunsOnlyBelowTheSquaredBound)
{
    // A scale whose first fit misses by a squared distance between 4 and 16.
    double chosen = 0;
    // Raises the scale by ten percent a step until the first fit's squared error lands in the
    // window of 5 to 15 checked below.
    for (double scale = 0.05; scale < 20 && chosen == 0; scale *= 1.1) {
        const double e = Access::FirstFitError(CubicAtEvenT(scale));
        if (e > 5 && e < 15)
            chosen = scale;
    }
    ASSERT_GT(chosen, 0) << "no scale gives a first error between 4 and 16";
    const std::vector<P> points = CubicAtEvenT(chosen);
    // Tolerance 4: refitted in place, one segment.
    const GTable<GCubicBezierCurve> refitted = Access::Fit(points, 4);
    EXPECT_EQ(refitted.GetCount(), 1);
    // Tolerance 2.5 (threshold 6.25, below the first error's range): split.
    const double e = Access::FirstFitError(points);
    // The window reaches down to 5, so the split at tolerance 2.5 can only be asserted when the
    // error exceeds its bound of 6.25.
    if (e > 6.25) {
        EXPECT_GT(Access::Fit(points, 2.5).GetCount(), 1);
    }
    // The default tolerance never refits (1e-8 < 1e-4): it splits instead.
    EXPECT_GT(Access::Fit(points, 1e-4).GetCount(), 1);
}

TEST(GCurveFitting, TiesSplitAtTheLaterPoint)
{
    const std::vector<P> bezier = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const std::vector<double> u = {0, 1.0 / 3, 2.0 / 3, 1};
    // The bezier's points lie on y = 0, so the distances are the point heights 0, 1, 1, 0; the tie
    // between index 1 and index 2 goes to 2, while a larger height at index 1 wins.
    EXPECT_EQ(Access::SplitIndex({{0, 0}, {1, 1}, {2, 1}, {3, 0}}, bezier, u), 2);
    EXPECT_EQ(Access::SplitIndex({{0, 0}, {1, 1}, {2, -0.5}, {3, 0}}, bezier, u), 1);
    // No finite distance: the middle, never an end.
    const double nan = std::nan("");
    // With NaN parameters no distance compares, and the split falls on the middle index, (n - 1) /
    // 2 rounded up: 2 for four points and for five.
    EXPECT_EQ(Access::SplitIndex({{0, 0}, {1, 1}, {2, 1}, {3, 0}}, bezier, {nan, nan, nan, nan}), 2);
    const std::vector<P> five = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 0}};
    const std::vector<P> wide = {{0, 0}, {1, 0}, {3, 0}, {4, 0}};
    EXPECT_EQ(Access::SplitIndex(five, wide, {nan, nan, nan, nan, nan}), 2);
}

TEST(GCurveFitting, CoincidentPointsEndWithoutRecursingForEver)
{
    // Fifty copies of one point must still finish with at least one segment.
    const GTable<GCubicBezierCurve> same = Access::Fit(std::vector<P>(50, P{1, 1}), 1e-4);
    EXPECT_GE(same.GetCount(), 1);
    // A long noisy run splits many times without nesting calls.
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> noise(-1, 1);
    std::vector<P> zigzag;
    // 100000 noisy points must split into more than 1000 segments without deep recursion, and the
    // first and last points are kept exactly as the outer ends.
    for (int i = 0; i < 100000; ++i)
        zigzag.push_back({i * 0.01, noise(gen)});
    const GTable<GCubicBezierCurve> fitted = Access::Fit(zigzag, 1e-6);
    EXPECT_GT(fitted.GetCount(), 1000);
    EXPECT_EQ(fitted[0].start.GetX(), 0);
    EXPECT_EQ(fitted[fitted.GetCount() - 1].end.GetX(), zigzag.back().x);
}

TEST(GCurveFitting, RandomSmoothRunsStayWithinTheTolerance)
{
    std::mt19937 gen(41);
    std::uniform_real_distribution<double> u(0.5, 3);
    for (int run = 0; run < 6; ++run) {
        const double a = u(gen), b = u(gen), c = u(gen);
        std::vector<P> points;
        std::vector<GPointBase<double>> samples;
        for (int i = 0; i < 400; ++i) {
            const double x = i * 0.02;
            const P p{x, std::sin(a * x) + 0.3 * std::cos(b * x * c)};
            points.push_back(p);
            samples.emplace_back(p.x, p.y);
        }
        // Even runs use 1e-3 and odd runs 1e-4; the bound sqrt(tolerance) below treats the
        // tolerance as a squared distance.
        const double tolerance = run % 2 ? 1e-4 : 1e-3;
        const GTable<GCubicBezierCurve> fitted = Access::Fit(points, tolerance);
        ASSERT_GT(fitted.GetCount(), 1);
        for (int32_t i = 1; i < fitted.GetCount(); ++i) {
            EXPECT_EQ(fitted[i].start.GetX(), fitted[i - 1].end.GetX());
            EXPECT_EQ(fitted[i].start.GetY(), fitted[i - 1].end.GetY());
        }
        EXPECT_LE(LargestDistance(samples, fitted), std::sqrt(tolerance)) << "run " << run;
    }
}

}  // namespace
