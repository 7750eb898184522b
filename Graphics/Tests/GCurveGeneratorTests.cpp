/*
 * Tests GCurveGenerator end to end, from sampling a GFunction through curve fitting to Bezier
 * tables and outlines, and back from curves or outlines to a GSampledFunction. Functions are
 * FormulaFunction objects, mostly built by OneInput. Results are checked for shared segment ends,
 * straightness, and IsFunction. The spline solver's control points and the fitted curves' distance
 * from their samples are compared with values from the oracle script. Further tests drive the
 * static editing routines MovePoint and RemovePoint and the chain lookup through case tables. Each
 * case checks that an accepted edit keeps the table a function, and that a refused edit leaves it
 * unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CurveTestSupport.h"
#include "GCurveGenerator.h"
#include "GCurveGeneratorTestAccess.h"
#include "GOutline.h"
#include "GOutlineIterator.h"
#include "GSampledFunction.h"
#include "TestFunctions.h"

namespace {

using Point = GPointBase<double>;
using Access = GCurveGeneratorTestAccess;

// Wraps a plain double(double) as a one-input, one-output FormulaFunction with domain {lo, hi} and
// the given range values.
FormulaFunction OneInput(double lo, double hi, std::initializer_list<double> range, double (*f)(double))
{
    return FormulaFunction({lo, hi}, range, [f](const std::vector<double>& x) { return std::vector<double>{f(x[0])}; });
}

std::string Operators(const GOutline& outline)
{
    std::string ops;
    GOutlineIterator it(outline);
    while (it.Next())
        ops += "?MRLCVYZ"[it.GetOperator() <= 7 ? it.GetOperator() : 0];
    return ops;
}

std::vector<Point> Sampled(const GCurveGenerator& g, const GFunction& f)
{
    GTable<Point> points;
    g.SampleEqually(f, points);
    return ToVector(points);
}

TEST(GCurveGenerator, ConstantIsSampledAtEvenSteps)
{
    const FormulaFunction constant = OneInput(0, 1, {0, 1}, [](double) { return 0.25; });
    // With the default 1000 samples on a domain of length 1, x steps by 1/999 and the last sample
    // is exactly 1.
    const std::vector<Point> points = Sampled(GCurveGenerator(), constant);
    ASSERT_EQ(points.size(), 1000u);
    for (size_t k = 0; k < points.size(); ++k) {
        EXPECT_NEAR(points[k].GetX(), k / 999.0, 1e-12) << k;
        EXPECT_EQ(points[k].GetY(), 0.25);
    }
    EXPECT_EQ(points.back().GetX(), 1.0);
    // Equal chord lengths on a slope: every step is one step long.
    const FormulaFunction slope = OneInput(0, 1, {0, 3}, [](double x) { return 3 * x; });
    const std::vector<Point> steep = Sampled(GCurveGenerator(100), slope);
    const double step = 1.0 / 99;
    // The final step is left out because the last sample is placed at the domain's end, so it can
    // be shorter than 1/99.
    for (size_t k = 1; k + 1 < steep.size(); ++k)
        EXPECT_NEAR(std::hypot(steep[k].GetX() - steep[k - 1].GetX(), steep[k].GetY() - steep[k - 1].GetY()), step, 1e-4);
    EXPECT_EQ(steep.back().GetX(), 1.0);
    // Fewer than two samples: the two ends.
    const std::vector<Point> ends = Sampled(GCurveGenerator(1), slope);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1], Point(1, 3));
    EXPECT_EQ(Sampled(GCurveGenerator(0), slope).size(), 2u);
    // A jump right at the end of the domain still ends.
    const FormulaFunction lastJump = OneInput(0, 1, {0, 5}, [](double x) { return x < 1 ? 0.0 : 5.0; });
    const std::vector<Point> jump = Sampled(GCurveGenerator(), lastJump);
    // The value jumps to 5 exactly at x = 1, and sampling must still stop with that end point.
    EXPECT_EQ(jump.back(), Point(1, 5));
}

TEST(GCurveGenerator, IdentityGivesOneStraightSegment)
{
    const FormulaFunction identity = OneInput(0, 1, {0, 1}, [](double x) { return x; });
    GCurveGenerator g;
    GTable<GCubicBezierCurve> curves;
    g.GetCurve(identity, curves);
    ASSERT_EQ(curves.GetCount(), 1);
    EXPECT_EQ(curves[0].start, Point(0, 0));
    EXPECT_EQ(curves[0].end, Point(1, 1));
    EXPECT_TRUE(curves[0].IsStraightLine());
    GOutline outline;
    EXPECT_TRUE(g.GetCurve(identity, outline));
    // One straight segment becomes a two-operator outline.
    EXPECT_EQ(Operators(outline), "ML");
}

TEST(GCurveGenerator, StepFunctionGivesTwoLimitPieces)
{
    const FormulaFunction step = OneInput(0, 1, {0, 1}, [](double x) { return x < 0.5 ? 0.0 : 1.0; });
    GCurveGenerator g;
    GTable<GCubicBezierCurve> curves;
    g.GetCurve(step, curves);
    ASSERT_EQ(curves.GetCount(), 2);
    EXPECT_EQ(curves[0].start, Point(0, 0));
    EXPECT_EQ(curves[0].end.GetY(), 0);
    EXPECT_EQ(curves[1].start.GetY(), 1);
    EXPECT_EQ(curves[1].end, Point(1, 1));
    EXPECT_EQ(curves[0].end.GetX(), curves[1].start.GetX());
    // The mean of the two sample x at the jump.
    const std::vector<Point> samples = Sampled(g, step);
    // Starts at 1 because the first sample's y is 0; the loop stops at the first sample past the
    // jump.
    size_t jump = 1;
    while (samples[jump].GetY() == 0)
        ++jump;
    EXPECT_DOUBLE_EQ(curves[0].end.GetX(), (samples[jump - 1].GetX() + samples[jump].GetX()) / 2);
    EXPECT_TRUE(curves[0].IsStraightLine());
    EXPECT_TRUE(curves[1].IsStraightLine());
    GOutline outline;
    EXPECT_TRUE(g.GetCurve(step, outline));
    // Each of the two pieces starts its own operator pair, so the outline holds two separate runs.
    EXPECT_EQ(Operators(outline), "MLML");
}

TEST(GCurveGenerator, RestingOnTheLowerLimitIsAPieceOfItsOwn)
{
    // Down to 0 on [0.3, 0.7], then up again; range [0, 1.2].
    const FormulaFunction valley = OneInput(0, 1, {0, 1.2}, [](double x) {
        return x < 0.3 ? (0.3 - x) * 4 : x > 0.7 ? (x - 0.7) * 4 : 0.0;
    });
    GCurveGenerator g;
    GTable<GCubicBezierCurve> curves;
    g.GetCurve(valley, curves);
    ASSERT_GE(curves.GetCount(), 3);
    // The flat piece is the one that starts and ends at y = 0, the range's lower limit; it must be
    // neither the first nor the last piece.
    int32_t flat = -1;
    for (int32_t i = 0; i < curves.GetCount(); ++i)
        if (curves[i].start.GetY() == 0 && curves[i].end.GetY() == 0)
            flat = i;
    ASSERT_GT(flat, 0);
    ASSERT_LT(flat, curves.GetCount() - 1);
    EXPECT_TRUE(curves[flat].IsStraightLine());
    // The tolerance 0.01 allows for the sample spacing around x = 0.3 and x = 0.7.
    EXPECT_NEAR(curves[flat].start.GetX(), 0.3, 0.01);
    EXPECT_NEAR(curves[flat].end.GetX(), 0.7, 0.01);
    // Shared first and last samples with the neighbours.
    EXPECT_EQ(curves[flat - 1].end, curves[flat].start);
    EXPECT_EQ(curves[flat + 1].start, curves[flat].end);
    EXPECT_TRUE(GCurveGenerator::IsFunction(curves));
}

TEST(GCurveGenerator, ZeroWidthDomainAndKeptEntries)
{
    const FormulaFunction point = OneInput(2, 2, {0, 1}, [](double) { return 0.5; });
    GCurveGenerator g;
    GTable<GCubicBezierCurve> curves;
    g.GetCurve(point, curves);
    // A domain of zero width gives no segments, and the outline call still reports success with
    // empty data.
    EXPECT_EQ(curves.GetCount(), 0);
    GOutline outline;
    EXPECT_TRUE(g.GetCurve(point, outline));
    EXPECT_EQ(outline.GetData().GetLength(), 0);
    // Entries already there are neither cleaned nor averaged.
    const GCubicBezierCurve sliver(5, 0, 5, 1, 5, 2, 5.0005, 3);  // would be cleaned
    const GCubicBezierCurve apart(-3, 0, -2, 0, -1, 0, 0.25, 0);  // would be averaged
    curves.Append(sliver);
    curves.Append(apart);
    const FormulaFunction identity = OneInput(0, 1, {0, 1}, [](double x) { return x; });
    g.GetCurve(identity, curves);
    // The two entries already in the table stay untouched at the front, and the identity's single
    // segment is appended after them.
    ASSERT_EQ(curves.GetCount(), 3);
    EXPECT_EQ(curves[0].end, sliver.end);
    EXPECT_EQ(curves[1].end, Point(0.25, 0));
    EXPECT_EQ(curves[2].start, Point(0, 0));
}

TEST(GCurveGenerator, SineAndClippedParabolaStayWithinTheTolerance)
{
    const FormulaFunction sine = OneInput(0, 2 * M_PI, {-1, 1}, [](double x) { return std::sin(x); });
    const FormulaFunction parabola = OneInput(-1, 1, {0, 0.6}, [](double x) {
        return std::fmin(0.6, std::fmax(0.0, 1.2 - 3 * x * x));
    });
    // Built without a range, so the generator must cope with a function that has no declared
    // output limits.
    const FormulaFunction noRange({0, 3}, 1, [](const std::vector<double>& x) {
        return std::vector<double>{std::exp(-x[0]) * std::cos(4 * x[0])};
    });
    for (const FormulaFunction* f : {&sine, &parabola, &noRange}) {
        GCurveGenerator g;
        GTable<GCubicBezierCurve> curves;
        g.GetCurve(*f, curves);
        ASSERT_GT(curves.GetCount(), 1);
        // The samples must stay within sqrt(tolerance) of the curves; 1e-9 covers rounding in the
        // oracle's distance.
        EXPECT_LE(LargestDistance(Sampled(g, *f), curves), std::sqrt(g.GetTolerance()) + 1e-9);
        GOutline outline;
        // The outline call's result is expected to match IsFunction on the curve table.
        EXPECT_EQ(g.GetCurve(*f, outline), GCurveGenerator::IsFunction(curves));
        EXPECT_TRUE(GCurveGenerator::IsFunction(curves));
    }
}

TEST(GCurveGenerator, ControlPointsSolveTheSplineSystem)
{
    std::mt19937 gen(23);
    std::uniform_real_distribution<double> value(-10, 10);
    std::string input;
    std::vector<std::vector<double>> valueSets;
    std::vector<std::vector<int32_t>> cornerSets;
    for (int c = 0; c < 60; ++c) {
        // n cycles through 1..10, and each system has n + 1 values; c % 3 picks no corner, one
        // random corner below n, or corners 0 and n - 1.
        const int n = 1 + c % 10;
        std::vector<double> k;
        for (int i = 0; i <= n; ++i)
            k.push_back(value(gen));
        std::vector<int32_t> corners;
        if (c % 3 == 1)
            corners.push_back(int32_t(gen() % n));
        if (c % 3 == 2) {
            corners.push_back(0);
            corners.push_back(n - 1);
        }
        // The oracle input holds two lines per system: K with the values, then corners with the
        // corner indices.
        input += "K";
        for (double v : k)
            input += " " + ExactText(v);
        input += "\ncorners";
        for (int32_t corner : corners)
            input += " " + std::to_string(corner);
        input += "\n";
        valueSets.push_back(k);
        cornerSets.push_back(corners);
    }
    const auto lines = ParseNumberLines(RunOracle("curve_oracles.py", {"banded"}, input));
    ASSERT_EQ(lines.size(), valueSets.size());
    for (size_t c = 0; c < lines.size(); ++c) {
        GTable<double> k;
        for (double v : valueSets[c])
            k.Append(v);
        GTable<int32_t> corners;
        for (int32_t v : cornerSets[c])
            corners.Append(v);
        GTable<GPair<double, double>> controls;
        Access::ComputeControlPoints(k, controls, corners);
        const int32_t n = k.GetCount() - 1;
        ASSERT_EQ(controls.GetCount(), n);
        // The oracle row holds the n first controls followed by the n second controls.
        ASSERT_EQ(lines[c].size(), size_t(2 * n));
        for (int32_t i = 0; i < n; ++i) {
            // The tolerance is relative once a value's size exceeds 1.
            EXPECT_NEAR(controls[i].first, lines[c][i], 1e-12 * std::max(1.0, std::fabs(lines[c][i])));
            EXPECT_NEAR(controls[i].second, lines[c][n + i], 1e-12 * std::max(1.0, std::fabs(lines[c][n + i])));
        }
    }
}

TEST(GCurveGenerator, SplineIsSmoothAndCornersAreStraight)
{
    GTable<Point> nodes;
    for (double x : {0.0, 1.0, 2.5, 3.0, 4.5, 6.0})
        nodes.Append(Point(x, std::sin(x) * 3));
    GTable<GCubicBezierCurve> curves;
    Access::Spline(nodes, curves, GTable<int32_t>());
    ASSERT_EQ(curves.GetCount(), 5);
    for (int32_t i = 1; i < curves.GetCount(); ++i) {
        const GCubicBezierCurve& a = curves[i - 1];
        const GCubicBezierCurve& b = curves[i];
        EXPECT_EQ(a.end, b.start);
        // C1: 3 (P3 - P2) = 3 (Q1 - Q0); C2: 6 (P3 - 2 P2 + P1) = 6 (Q0 - 2 Q1 + Q2).
        for (int axis = 0; axis < 2; ++axis) {
            auto v = [axis](const Point& p) { return axis == 0 ? p.GetX() : p.GetY(); };
            EXPECT_NEAR(v(a.end) - v(a.control2), v(b.control1) - v(b.start), 1e-9);
            EXPECT_NEAR(v(a.end) - 2 * v(a.control2) + v(a.control1), v(b.start) - 2 * v(b.control1) + v(b.control2), 1e-9);
        }
    }
    GTable<int32_t> corners;
    corners.Append(2);
    // Marks node 2 as a corner, so segment 2, from node 2 to node 3, must be straight with
    // controls at the thirds.
    Access::Spline(nodes, curves, corners);
    const GCubicBezierCurve& corner = curves[2];
    EXPECT_TRUE(corner.IsStraightLine());
    EXPECT_NEAR(corner.control1.GetX(), (2 * corner.start.GetX() + corner.end.GetX()) / 3, 1e-12);
    EXPECT_NEAR(corner.control2.GetY(), (corner.start.GetY() + 2 * corner.end.GetY()) / 3, 1e-12);
    // The neighbours enter and leave along the corner's line.
    const double slope = (corner.end.GetY() - corner.start.GetY()) / (corner.end.GetX() - corner.start.GetX());
    const GCubicBezierCurve& after = curves[3];
    // The next segment's first control lies on the corner's line, so the slope continues through
    // the joint.
    EXPECT_NEAR((after.control1.GetY() - after.start.GetY()) / (after.control1.GetX() - after.start.GetX()), slope, 1e-9);
}

GTable<GCubicBezierCurve> Table(std::initializer_list<GCubicBezierCurve> curves)
{
    GTable<GCubicBezierCurve> table;
    for (const GCubicBezierCurve& c : curves)
        table.Append(c);
    return table;
}

GCubicBezierCurve Straight(double x0, double y0, double x1, double y1)
{
    // Controls at the thirds of the chord, which IsStraightLine accepts.
    return GCubicBezierCurve(x0, y0, (2 * x0 + x1) / 3, (2 * y0 + y1) / 3, (x0 + 2 * x1) / 3, (y0 + 2 * y1) / 3, x1, y1);
}

TEST(GCurveGenerator, ChainAroundAPoint)
{
    // Chain A: 0..2 (two segments); a jump at x = 2; chain B: 2..3.
    const GTable<GCubicBezierCurve> curves = Table({Straight(0, 0, 1, 1), Straight(1, 1, 2, 0), Straight(2, 5, 3, 5)});
    struct Case {
        Point p;
        int32_t first, last;
        size_t nodes;
    };
    // Each case gives the expected first and last segment of the chain and its node count, which
    // is one more than its segments; (2,0) and (2,5) share x and are told apart by which chain end
    // they equal; (0.5, 9) lies off the curve yet is placed by x alone.
    const Case cases[] = {{{1, 1}, 0, 1, 3}, {{2, 0}, 0, 1, 3}, {{2, 5}, 2, 2, 2}, {{2.5, 5}, 2, 2, 2}, {{0.5, 9}, 0, 1, 3}};
    for (const Case& c : cases) {
        int32_t first = -9, last = -9;
        GTable<Point> nodes;
        Access::Chain(curves, c.p, first, last, nodes);
        EXPECT_EQ(first, c.first) << c.p.GetX() << " " << c.p.GetY();
        EXPECT_EQ(last, c.last) << c.p.GetX() << " " << c.p.GetY();
        EXPECT_EQ(size_t(nodes.GetCount()), c.nodes);
    }
    int32_t first = -9, last = -9;
    GTable<Point> nodes;
    // On an empty table only last and nodes are checked: last is -1 and there are no nodes.
    Access::Chain(GTable<GCubicBezierCurve>(), Point(0, 0), first, last, nodes);
    EXPECT_EQ(last, -1);
    EXPECT_EQ(nodes.GetCount(), 0);
}

TEST(GCurveGenerator, MovingAndRemovingNodes)
{
    const GTable<GCubicBezierCurve> one = Table({Straight(0, 0, 3, 3)});
    const GTable<GCubicBezierCurve> chain = Table({Straight(0, 0, 1, 1), Straight(1, 1, 2, 0)});
    const GTable<GCubicBezierCurve> jump = Table({Straight(0, 0, 1, 1), Straight(1, 1, 2, 0), Straight(2, 5, 3, 5)});
    const GTable<GCubicBezierCurve> curved = Table({GCubicBezierCurve(0, 0, 1, 2, 2, 2, 3, 0)});
    struct Case {
        const char* what;
        GTable<GCubicBezierCurve> curves;
        bool move;  // else remove
        Point from, to;
        bool result;
        int32_t count;  // segments after
    };
    // Each case gives the expected result and segment count; moves that would leave a gap in x at
    // a jump, or put one end onto the other's x, are refused, while a vertical move at a jump is
    // accepted.
    const Case cases[] = {
        {"same point", chain, true, {1, 1}, {1, 1}, true, 2},
        {"from before the table", chain, true, {-1, 0}, {0, 0}, false, 2},
        {"from after the table", chain, true, {2.5, 0}, {2, 0}, false, 2},
        {"empty table", GTable<GCubicBezierCurve>(), true, {0, 0}, {1, 1}, false, 0},
        {"one segment's end moves", one, true, {3, 3}, {4, 1}, true, 1},
        {"one segment's end onto the other's x", one, true, {3, 3}, {0, 5}, false, 1},
        {"a curved segment's end", curved, true, {3, 0}, {6, 0}, true, 1},
        {"no such node", one, true, {1.5, 1.5}, {1.5, 2}, false, 1},
        {"inner node", chain, true, {1, 1}, {1.2, 2}, true, 2},
        {"first node after a jump, sideways", jump, true, {2, 5}, {2.2, 5}, false, 3},
        {"first node after a jump, up", jump, true, {2, 5}, {2, 6}, true, 3},
        {"last node before a jump, sideways", jump, true, {2, 0}, {1.8, 0}, false, 3},
        {"remove from one segment", one, false, {0, 0}, {}, false, 1},
        {"remove an inner node", chain, false, {1, 1}, {}, true, 1},
        {"remove the start of a chain", jump, false, {2, 5}, {}, true, 3},
        {"remove the end of a chain", jump, false, {2, 0}, {}, true, 3},
        {"remove an unshared end", jump, false, {3, 5}, {}, false, 3},
        {"remove no node", chain, false, {0.5, 7}, {}, false, 2},
        {"remove outside", chain, false, {5, 0}, {}, false, 2},
    };
    for (const Case& c : cases) {
        GTable<GCubicBezierCurve> curves = c.curves;
        const bool result = c.move ? GCurveGenerator::MovePoint(curves, c.from, c.to)
                                   : GCurveGenerator::RemovePoint(curves, c.from);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(curves.GetCount(), c.count) << c.what;
        // A refused edit must leave every segment exactly as it was.
        if (!result) {
            for (int32_t i = 0; i < curves.GetCount(); ++i)
                EXPECT_EQ(curves[i], c.curves[i]) << c.what << ": a refused edit changed the table";
        } else {
            EXPECT_TRUE(GCurveGenerator::IsFunction(curves)) << c.what;
        }
    }
    // The three-node chain without its middle: one straight segment, controls at thirds.
    GTable<GCubicBezierCurve> curves = chain;
    ASSERT_TRUE(GCurveGenerator::RemovePoint(curves, Point(1, 1)));
    EXPECT_EQ(curves[0], Straight(0, 0, 2, 0));
    // Merging at the jump: one chain through both, without the removed node.
    curves = jump;
    ASSERT_TRUE(GCurveGenerator::RemovePoint(curves, Point(2, 5)));
    ASSERT_EQ(curves.GetCount(), 3);
    EXPECT_EQ(curves[0].start, Point(0, 0));
    EXPECT_EQ(curves[1].start, Point(1, 1));
    EXPECT_EQ(curves[1].end, Point(2, 0));
    EXPECT_EQ(curves[2].start, Point(2, 0));
    EXPECT_EQ(curves[2].end, Point(3, 5));
    // Moved ends of one segment: straight stays straight through the midpoint.
    curves = one;
    ASSERT_TRUE(GCurveGenerator::MovePoint(curves, Point(3, 3), Point(4, 1)));
    EXPECT_EQ(curves[0].end, Point(4, 1));
    // (2, 0.5) is the midpoint of the new chord from (0,0) to (4,1).
    EXPECT_EQ(curves[0].control1, Point(2, 0.5));
    // A moved end level in x with the fixed one is refused, not divided by.
    curves = Table({GCubicBezierCurve(0, 0, 1, 2, 2, 2, 0, 0)});
    EXPECT_FALSE(GCurveGenerator::MovePoint(curves, Point(0, 0), Point(1, 1)));
}

TEST(GCurveGenerator, RandomMovesKeepAFunction)
{
    const FormulaFunction sine = OneInput(0, 2 * M_PI, {-1, 1}, [](double x) { return std::sin(x); });
    GCurveGenerator g(1000, 1e-3);
    GTable<GCubicBezierCurve> curves;
    g.GetCurve(sine, curves);
    ASSERT_GT(curves.GetCount(), 2);
    std::mt19937 gen(61);
    std::uniform_real_distribution<double> shift(-0.3, 0.3);
    int accepted = 0;
    for (int move = 0; move < 200; ++move) {
        // Picks a random segment and one of its two ends, then shifts that end by up to 0.3 on
        // each axis.
        const int32_t i = int32_t(gen() % uint32_t(curves.GetCount()));
        const Point from = gen() % 2 ? curves[i].start : curves[i].end;
        const Point to(from.GetX() + shift(gen), from.GetY() + shift(gen));
        const GTable<GCubicBezierCurve> before = curves;
        if (GCurveGenerator::MovePoint(curves, from, to)) {
            ++accepted;
            EXPECT_TRUE(GCurveGenerator::IsFunction(curves)) << "move " << move;
        } else {
            ASSERT_EQ(curves.GetCount(), before.GetCount());
            for (int32_t k = 0; k < curves.GetCount(); ++k)
                EXPECT_EQ(curves[k], before[k]);
        }
    }
    // More than 20 of the 200 moves must be accepted, so the checks are not passed by refusing
    // every edit.
    EXPECT_GT(accepted, 20);
}

TEST(GCurveGenerator, BackToASampledFunction)
{
    GCurveGenerator g(50);
    GSampledFunction f;
    // Refused: an empty table, a generator with only one sample, and two segments with a gap in x
    // between 1 and 1.5.
    EXPECT_FALSE(g.GetFunction(GTable<GCubicBezierCurve>(), f));
    EXPECT_FALSE(GCurveGenerator(1).GetFunction(Table({Straight(0, 0, 1, 1)}), f));
    EXPECT_FALSE(g.GetFunction(Table({Straight(0, 0, 1, 1), Straight(1.5, 1, 2, 0)}), f)) << "no join in x";
    // A straight segment becomes an order-1 function with the two samples 0 and 1.
    ASSERT_TRUE(g.GetFunction(Table({Straight(0, 0, 1, 1)}), f));
    EXPECT_EQ(f.GetOrder(), 1);
    EXPECT_EQ(ToVector(f.GetSamples()), (std::vector<double>{0, 1}));
    EXPECT_EQ(ToVector(f.GetDomain()), (std::vector<double>{0, 1}));
    EXPECT_EQ(ToVector(*f.GetRange()), (std::vector<double>{0, 1}));
    // A level segment: a range of no width, evaluated as its one value.
    ASSERT_TRUE(g.GetFunction(Table({Straight(0, 2, 1, 2)}), f));
    GTable<double> level;
    // The level segment has a range of zero width, and evaluating it at 0.4 returns its one value,
    // 2.
    f.GetOutputValues(MakeTable({0.4}), level);
    EXPECT_EQ(ToVector(level), std::vector<double>{2});
    // A curve that rises above both ends widens the range.
    ASSERT_TRUE(g.GetFunction(Table({GCubicBezierCurve(0, 0, 1, 2, 2, 2, 3, 0)}), f));
    // The arch is not straight, so it is sampled at the generator's 50 points with order 3; its
    // top is 6t(1 - t) = 1.5 at t = 0.5, above both ends.
    EXPECT_EQ(f.GetOrder(), 3);
    EXPECT_EQ(f.GetSamples().GetCount(), 50);
    EXPECT_NEAR((*f.GetRange())[1], 1.5, 1e-3);
    // Two or three samples with an order-3 result: the neighbours are clamped.
    for (uint32_t n : {2u, 3u}) {
        ASSERT_TRUE(GCurveGenerator(n).GetFunction(Table({GCubicBezierCurve(0, 0, 1, 2, 2, 2, 3, 1)}), f));
        EXPECT_EQ(f.GetOrder(), 3);
        GTable<double> out;
        f.GetOutputValues(MakeTable({1.5}), out);
        EXPECT_TRUE(std::isfinite(out[0]));
    }
    // Outlines.
    GOutline rising;
    rising.AppendMoveTo(Point(0, 0));
    rising.AppendLineTo(Point(1, 2));
    rising.AppendLineTo(Point(3, 1));
    // The rising polyline goes (0,0), (1,2), (3,1), so x = 2 lies halfway down the second line, at
    // y = 1.5.
    EXPECT_TRUE(g.GetFunction(rising, f));
    GTable<double> out;
    f.GetOutputValues(MakeTable({2.0}), out);
    EXPECT_NEAR(out[0], 1.5, 0.05);
    GOutline closed = rising;
    closed.Close();
    // Refused: a closed outline, a line back to x = 2 that runs against the rising x, and an
    // outline with no opening move.
    EXPECT_FALSE(g.GetFunction(closed, f));
    GOutline back = rising;
    back.AppendLineTo(Point(2, 0));
    EXPECT_FALSE(g.GetFunction(back, f));
    GOutline noMove;
    noMove.AppendLineTo(Point(1, 1));
    EXPECT_FALSE(g.GetFunction(noMove, f));
}

TEST(GCurveGenerator, SineRoundTrip)
{
    const FormulaFunction sine = OneInput(0, 2 * M_PI, {-1, 1}, [](double x) { return std::sin(x); });
    GCurveGenerator g;
    GTable<GCubicBezierCurve> curves;
    g.GetCurve(sine, curves);
    GSampledFunction f;
    ASSERT_TRUE(g.GetFunction(curves, f));
    GTable<double> out;
    double worst = 0;
    for (int i = 0; i < 1000; ++i) {
        const double x = 2 * M_PI * i / 999;
        f.GetOutputValues(MakeTable({x}), out);
        worst = std::fmax(worst, std::fabs(out[0] - std::sin(x)));
    }
    // Errors in fitting and in resampling add up, hence the bound of twice sqrt(tolerance).
    EXPECT_LE(worst, 2 * std::sqrt(g.GetTolerance()));
    // Through an outline as well.
    GOutline outline;
    ASSERT_TRUE(g.GetCurve(sine, outline));
    ASSERT_TRUE(g.GetFunction(outline, f));
    f.GetOutputValues(MakeTable({M_PI / 2}), out);
    EXPECT_NEAR(out[0], 1, 2 * std::sqrt(g.GetTolerance()));
}

}  // namespace
