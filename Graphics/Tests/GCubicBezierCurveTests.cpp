/*
 * Tests GCubicBezierCurve against hand-checked cases and against numbers from the Python script
 * curve_oracles.py. GCubicBezierCurveTestAccess gives the tests a public call to the class's
 * GetRoots. FromCurveOrder turns oracle rows into curves. Each oracle test runs the script with a
 * mode and a row count, checks that exactly that many rows came back, and reads each row by a
 * fixed layout: the curve's eight numbers first, then the query value, then the expected answer.
 * SCOPED_TRACE prints the whole row when a check fails, so a failing case can be rerun by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "GCubicBezierCurve.h"
#include "PythonOracle.h"
#include "TestFunctions.h"

// Forwards to the static GetRoots, which solves the one-dimensional cubic Bezier with coefficients
// p0..p3 for the parameters t where it equals value; the tests expect roots outside the curve
// dropped and repeated roots reported once.
class GCubicBezierCurveTestAccess {
public:
    static GTable<double> GetRoots(double p0, double p1, double p2, double p3, double value)
    {
        return GCubicBezierCurve::GetRoots(p0, p1, p2, p3, value);
    }
};

namespace {

using Point = GPointBase<double>;

// Reads eight numbers from index at as start x, start y, control1, control2, end; this is the
// eight-argument constructor's order, as the check near the end of DocumentedCases shows.
GCubicBezierCurve FromCurveOrder(const std::vector<double>& v, size_t at = 0)
{
    return GCubicBezierCurve(v[at], v[at + 1], v[at + 2], v[at + 3], v[at + 4], v[at + 5], v[at + 6], v[at + 7]);
}

// Each case gives the expected IsStraightLine and IsFunction; for example "x back and forth" has x
// going 0, 3, -2, 1, so x is not monotone and it is no function, while the vertical case is
// straight but not a function of x.
TEST(GCubicBezierCurve, DocumentedCases)
{
    struct Case {
        const char* what;
        GCubicBezierCurve curve;
        bool straight;
        bool function;
    };
    const Case cases[] = {
        {"diagonal", GCubicBezierCurve(0, 0, 1, 1, 2, 2, 3, 3), true, true},
        {"x decreasing, y increasing", GCubicBezierCurve(3, 0, 2, 1, 1, 2, 0, 3), true, true},
        {"vertical with controls beyond", GCubicBezierCurve(0, 0, 0, 2, 0, -1, 0, 1), true, false},
        {"x back and forth", GCubicBezierCurve(0, 0, 3, 1, -2, 2, 1, 3), false, false},
        {"a smooth rise", GCubicBezierCurve(0, 0, 1, 2, 2, 2, 3, 0), false, true},
        {"controls off the line", GCubicBezierCurve(0, 0, 1, 1.5, 2, 2, 3, 3), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.curve.IsStraightLine(), c.straight) << c.what;
        EXPECT_EQ(c.curve.IsFunction(), c.function) << c.what;
    }
    // y starts at -1 so a failed call that still wrote y would be caught; the diagonal has x(t) =
    // y(t) = 3t, so x = 1.5 gives y = 1.5.
    double y = -1;
    EXPECT_TRUE(cases[0].curve.GetYForX(1.5, y));
    EXPECT_NEAR(y, 1.5, 1e-12);
    // Case 1 runs from x 3 down to 0, and GetYForX is expected to refuse it even for x inside [0,
    // 3], leaving y unchanged.
    for (double x : {0.0, 0.5, 1.5, 3.0}) {
        y = -1;
        EXPECT_FALSE(cases[1].curve.GetYForX(x, y)) << x;
        EXPECT_EQ(y, -1);
    }
    // Outside [start x, end x] without solving; several t for one x.
    EXPECT_FALSE(cases[0].curve.GetYForX(-0.001, y));
    EXPECT_FALSE(cases[0].curve.GetYForX(3.001, y));
    // Case 3 reaches x = 0.5 at several t, so there is no single y to return.
    EXPECT_FALSE(cases[3].curve.GetYForX(0.5, y));
    // The two constructors agree.
    EXPECT_EQ(GCubicBezierCurve(1, 2, 3, 4, 5, 6, 7, 8),
              GCubicBezierCurve(Point(1, 2), Point(7, 8), Point(3, 4), Point(5, 6)));
    // Swapping the two controls gives a different curve, so equality compares control1 and
    // control2 in order.
    EXPECT_NE(GCubicBezierCurve(1, 2, 3, 4, 5, 6, 7, 8), GCubicBezierCurve(1, 2, 5, 6, 3, 4, 7, 8));
    const GCubicBezierCurve zero;
    EXPECT_EQ(zero.start, Point(0, 0));
    EXPECT_EQ(zero.control2, Point(0, 0));
}

TEST(GCubicBezierCurve, RootsFilteredAndDeduplicated)
{
    // A constant polynomial equal to the value is solved by every t, and the expected answer is no
    // roots at all.
    EXPECT_EQ(GCubicBezierCurveTestAccess::GetRoots(2, 2, 2, 2, 2).GetCount(), 0);
    // x(t) = t (controls at thirds): one root, also at the ends.
    EXPECT_EQ(ToVector(GCubicBezierCurveTestAccess::GetRoots(0, 1.0 / 3, 2.0 / 3, 1, 0.25)).size(), 1u);
    // Value 1 is reached only at t = 1, and that end root must be kept.
    const std::vector<double> atEnd = ToVector(GCubicBezierCurveTestAccess::GetRoots(0, 1.0 / 3, 2.0 / 3, 1, 1));
    ASSERT_EQ(atEnd.size(), 1u);
    EXPECT_NEAR(atEnd[0], 1, 1e-10);
    // A double root (tangent at the top) is given once.
    const std::vector<double> top = ToVector(GCubicBezierCurveTestAccess::GetRoots(0, 1, 1, 0, 0.75));
    ASSERT_EQ(top.size(), 1u);
    EXPECT_NEAR(top[0], 0.5, 1e-7);
    // Value 2 lies above the top of 0.75, so there is no root.
    EXPECT_TRUE(GCubicBezierCurveTestAccess::GetRoots(0, 1, 1, 0, 2).GetCount() == 0);
}

TEST(GCubicBezierCurve, RootsAgreeWithNumpy)
{
    // Each row holds p0..p3, the value, and then the expected roots in ascending order.
    const auto lines = ParseNumberLines(RunOracle("curve_oracles.py", {"roots", "400", "3"}));
    ASSERT_EQ(lines.size(), 400u);
    size_t many = 0;
    for (const auto& l : lines) {
        std::vector<double> found = ToVector(GCubicBezierCurveTestAccess::GetRoots(l[0], l[1], l[2], l[3], l[4]));
        // The roots are sorted because only the set of roots is compared, not their order.
        std::sort(found.begin(), found.end());
        const std::vector<double> expected(l.begin() + 5, l.end());
        SCOPED_TRACE(::testing::PrintToString(l));
        ASSERT_EQ(found.size(), expected.size());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(found[i], expected[i], 1e-7);
        // Counts rows with several roots, so that the 400 rows are shown to cover more than the
        // single-root case.
        many += expected.size() > 1;
    }
    EXPECT_GT(many, 20u);
}

TEST(GCubicBezierCurve, YForXAgreesWithBisection)
{
    // Each row holds the curve, x at index 8 and the expected y at index 9; every x is expected to
    // have exactly one solution.
    const auto lines = ParseNumberLines(RunOracle("curve_oracles.py", {"yforx", "400", "4"}));
    ASSERT_EQ(lines.size(), 400u);
    for (const auto& l : lines) {
        const GCubicBezierCurve curve = FromCurveOrder(l);
        double y = 0;
        SCOPED_TRACE(::testing::PrintToString(l));
        ASSERT_TRUE(curve.GetYForX(l[8], y));
        EXPECT_NEAR(y, l[9], 1e-9);
    }
}

TEST(GCubicBezierCurve, SplitMatchesExactDeCasteljau)
{
    // Each row holds the curve at 0..7, x at 8, the first expected half at 9..16 and the second at
    // 17..24.
    const auto lines = ParseNumberLines(RunOracle("curve_oracles.py", {"split", "300", "5"}));
    ASSERT_EQ(lines.size(), 300u);
    for (const auto& l : lines) {
        const GCubicBezierCurve curve = FromCurveOrder(l);
        const double x = l[8];
        GTable<GCubicBezierCurve> halves;
        SCOPED_TRACE(::testing::PrintToString(l));
        ASSERT_TRUE(curve.SplitBezier(x, halves));
        ASSERT_EQ(halves.GetCount(), 2);
        const GCubicBezierCurve expected[2] = {FromCurveOrder(l, 9), FromCurveOrder(l, 17)};
        for (int h = 0; h < 2; ++h) {
            const Point got[4] = {halves[h].start, halves[h].control1, halves[h].control2, halves[h].end};
            const Point want[4] = {expected[h].start, expected[h].control1, expected[h].control2, expected[h].end};
            for (int k = 0; k < 4; ++k) {
                // The closed-form cubic finds t to about 1e-10 where x(t) is
                // flat; the halves follow it.
                EXPECT_NEAR(got[k].GetX(), want[k].GetX(), 1e-9) << "half " << h << " point " << k;
                EXPECT_NEAR(got[k].GetY(), want[k].GetY(), 1e-9) << "half " << h << " point " << k;
            }
        }
        // They meet exactly at (x, y(x)).
        double y = 0;
        // The exact equalities below require the split point to be the same (x, y) that GetYForX
        // returns.
        ASSERT_TRUE(curve.GetYForX(x, y));
        EXPECT_EQ(halves[0].end.GetX(), x);
        EXPECT_EQ(halves[1].start.GetX(), x);
        EXPECT_EQ(halves[0].end.GetY(), y);
        EXPECT_EQ(halves[1].start.GetY(), y);
    }
}

TEST(GCubicBezierCurve, SplitNearTheEndsIsRefused)
{
    const GCubicBezierCurve curve(0, 0, 1, 2, 2, 2, 3, 0);
    GTable<GCubicBezierCurve> result;
    result.Append(curve);
    // x within about 1e-10 of either end, or outside [0, 3], is refused, and a refusal leaves the
    // table's single entry in place.
    for (double x : {0.0, 5e-11, 3.0 - 5e-11, 3.0, -1.0, 4.0})
        EXPECT_FALSE(curve.SplitBezier(x, result)) << x;
    EXPECT_EQ(result.GetCount(), 1);
    // A count of 2 rather than 3 shows that a successful split replaces the table's contents
    // instead of appending to it.
    EXPECT_TRUE(curve.SplitBezier(1e-9, result));
    EXPECT_EQ(result.GetCount(), 2);
}

TEST(GCubicBezierCurve, XsForY)
{
    // The arch (0,0) (1,2) (2,2) (3,0) reaches y = 1 twice, symmetrically.
    const GCubicBezierCurve arch(0, 0, 1, 2, 2, 2, 3, 0);
    // The arch is symmetric about x = 1.5, so the two solutions add up to 3.
    const std::vector<double> xs = ToVector(arch.GetXsForY(1));
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(xs[0] + xs[1], 3, 1e-12);
    for (double x : xs) {
        double y = 0;
        ASSERT_TRUE(arch.GetYForX(x, y));
        EXPECT_NEAR(y, 1, 1e-9);
    }
    // The arch peaks at y = 1.5, so y = 5 has no solution.
    EXPECT_EQ(arch.GetXsForY(5).GetCount(), 0);
}

}  // namespace
