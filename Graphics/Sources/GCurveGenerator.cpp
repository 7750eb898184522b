/*
 * Turns a one-input function into cubic Bézier curves and back, and edits such curves while they
 * stay a graph of y over x. GetCurve samples the function at points about equally far apart along
 * the curve, splits the samples into runs and hands each run to FitCurve while mOutput points at
 * the caller's table, then drops vertical slivers and aligns joints in x. A curve table is read as
 * chains: curves joined end to start at one point, with IsFunction requiring every joint, breaks
 * between chains included, to share x. MovePoint and RemovePoint rebuild one chain through its
 * nodes with ComputeControlPoints, and GetFunction samples curves back into a GSampledFunction.
 */
#include "GCurveGenerator.h"

#include <cmath>
#include <vector>

#include "GFunction.h"
#include "GOutline.h"
#include "GOutlineIterator.h"
#include "GSampledFunction.h"
#include "GToleranceComparator.h"

namespace {

using Point = GPointBase<double>;

// Default tolerance for Equal and SamePoint; joints, chain ends and nodes are matched with it.
const double cEpsilon = 1e-10;
// Looser tolerance for the walk in SampleEqually, where bisected steps only approach the target
// length.
const double cSampleEpsilon = 1e-4;
// Width in x below which a fitted segment counts as a possible vertical sliver in GetCurve.
const double cCleanUpEpsilon = 0.001;

bool Equal(double a, double b, double epsilon = cEpsilon)
{
    return GToleranceComparator(GComparatorBase::cEqual, epsilon).Compare(a, b);
}

bool GreaterOrEqual(double a, double b, double epsilon)
{
    return GToleranceComparator(GComparatorBase::cGreaterOrEqual, epsilon).Compare(a, b);
}

bool Greater(double a, double b, double epsilon)
{
    return GToleranceComparator(GComparatorBase::cGreater, epsilon).Compare(a, b);
}

// Points within 1e-10 in both coordinates.
bool SamePoint(const Point& a, const Point& b)
{
    return Equal(a.GetX(), b.GetX()) && Equal(a.GetY(), b.GetY());
}

// Evaluates f at a single input; a function that yields no output gives y = 0 rather than failing.
Point Sample(const GFunction& f, double x)
{
    GTable<double> in;
    in.Append(x);
    GTable<double> out;
    f.GetOutputValues(in, out);
    return Point(x, out.GetCount() > 0 ? out[0] : 0.0);
}

double Distance(const Point& a, const Point& b)
{
    return std::hypot(a.GetX() - b.GetX(), a.GetY() - b.GetY());
}

Point Midpoint(const Point& a, const Point& b)
{
    return Point((a.GetX() + b.GetX()) / 2, (a.GetY() + b.GetY()) / 2);
}

// Wraps one curve so the table form of IsFunction can test it alone.
GTable<GCubicBezierCurve> OneSegment(const GCubicBezierCurve& curve)
{
    GTable<GCubicBezierCurve> table;
    table.Append(curve);
    return table;
}

}  // namespace

// Walks the domain from its first bound to its second, placing each new sample so its
// straight-line distance from the previous one is the x step |d1 - d0| / (mSamples - 1); steep
// stretches so get samples closer together in x. The first sample is always appended, the last
// only if the walk stopped more than 1e-4 short of it in x.
void GCurveGenerator::SampleEqually(const GFunction& f, GTable<Point>& points) const
{
    const GTable<double>& domain = f.GetDomain();
    // A domain with one bound collapses to that point; an empty one to 0.
    const double d0 = domain.GetCount() > 0 ? domain[0] : 0;
    const double d1 = domain.GetCount() > 1 ? domain[1] : d0;
    Point c = Sample(f, d0);
    const Point last = Sample(f, d1);
    points.Append(c);
    // Fewer than two samples: the step would divide by zero (or, unsigned,
    // make four billion steps); the two ends are the samples.
    if (mSamples >= 2) {
        // For f(x) = x on [0, 1] with mSamples 3, step is 0.5; the first try at x 0.5 lies 0.707
        // away, so bisection pulls x toward 0.354, where the chord is 0.5 long.
        const double step = std::fabs(d1 - d0) / (double(mSamples) - 1);
        for (;;) {
            double x = c.GetX() + step;
            double h = step;
            // Once the next x would pass d1, the try is clamped to d1 and h becomes the remaining
            // width; the walk ends when the end point is no farther than one step.
            if (GreaterOrEqual(x, d1, cSampleEpsilon)) {
                x = d1;
                h = last.GetX() - c.GetX();
                if (GreaterOrEqual(step, Distance(c, last), cSampleEpsilon))
                    break;
            }
            Point s = Sample(f, x);
            // Bisection on x: the correction starts at half the try width and halves each round,
            // moving x back when the chord is too long and forward when too short; after 10 rounds
            // the current s is kept even if not within 1e-4 of the step.
            for (int32_t halving = 0; halving < 10; ++halving) {
                const double d = Distance(c, s);
                if (Equal(d, step, cSampleEpsilon))
                    break;
                h /= 2;
                x = Greater(d, step, cSampleEpsilon) ? x - h : x + h;
                s = Sample(f, x);
            }
            // Where rounding leaves x standing (a jump right at the end of
            // the domain), the walk would repeat itself for ever.
            if (!(s.GetX() > c.GetX()))
                break;
            points.Append(s);
            c = s;
        }
    }
    if (!Equal(c.GetX(), last.GetX(), cSampleEpsilon))
        points.Append(last);
}

// Without a range every sample goes to one FitCurve call; with one, samples are cut so that jumps
// and stretches lying on lo or hi are fitted on their own. A jump (neighbours more than a tenth of
// hi - lo apart) starts the next run at the new point with no shared sample, while leaving or
// reaching a limit starts it at the previous point so both runs hold it.
void GCurveGenerator::FitRuns(Point2Struct* points, int32_t count, double lo, double hi, bool cut)
{
    if (!cut) {
        FitCurve(points, count, mTolerance);
        return;
    }
    enum State { cAtLo, cAtHi, cBetween };
    // Matching at 1e-10 decides whether a sample sits on a range limit.
    auto stateOf = [lo, hi](double y) { return Equal(y, lo) ? cAtLo : Equal(y, hi) ? cAtHi : cBetween; };
    auto fit = [this, points](int32_t from, int32_t to) { FitCurve(points + from, to - from + 1, mTolerance); };
    int32_t s = 0;
    State state = stateOf(points[0].y);
    for (int32_t i = 1; i < count; ++i) {
        const double previous = points[i - 1].y;
        const double y = points[i].y;
        if (std::fabs(previous - y) > 0.1 * (hi - lo)) {
            fit(s, i - 1);
            s = i;
            state = stateOf(y);
        } else if ((state == cAtLo && !Equal(y, lo)) || (state == cAtHi && !Equal(y, hi))) {
            fit(s, i - 1);
            s = i - 1;
            state = cBetween;
        } else if (state == cBetween && ((Equal(previous, lo) && Equal(y, lo)) || (Equal(previous, hi) && Equal(y, hi)))) {
            fit(s, i - 1);
            s = i - 1;
            state = Equal(y, lo) ? cAtLo : cAtHi;
        }
    }
    // A single-point tail, left by a jump at the last sample or by a one-sample input, is not
    // fitted.
    if (s != count - 1)
        fit(s, count - 1);
}

// Appends fitted curves after whatever the table already holds; only the appended part, counted
// from kept, is cleaned up.
void GCurveGenerator::GetCurve(const GFunction& f, GTable<GCubicBezierCurve>& curves)
{
    const int32_t kept = curves.GetCount();
    const GTable<double>* range = f.GetRange();
    // Cutting at range limits needs exactly two range entries; their order does not matter because
    // of fmin and fmax.
    const bool cut = range && range->GetCount() == 2;
    const double lo = cut ? std::fmin((*range)[0], (*range)[1]) : 0;
    const double hi = cut ? std::fmax((*range)[0], (*range)[1]) : 0;
    GTable<Point> sampled;
    SampleEqually(f, sampled);
    std::vector<Point2Struct> points;
    points.reserve(size_t(sampled.GetCount()));
    for (int32_t i = 0; i < sampled.GetCount(); ++i)
        points.push_back(Point2Struct{sampled[i].GetX(), sampled[i].GetY()});
    // mOutput is set only around the fit and reset to null right after it.
    mOutput = &curves;
    if (!points.empty())
        FitRuns(points.data(), int32_t(points.size()), lo, hi, cut);
    mOutput = nullptr;
    // Slivers that are no function of x go.
    for (int32_t i = kept; i < curves.GetCount();) {
        const GCubicBezierCurve& c = curves[i];
        // A segment narrower than 0.001 in x is dropped only when the curve's own IsFunction test
        // fails; a steep but single-valued one stays.
        if (Equal(c.start.GetX(), c.end.GetX(), cCleanUpEpsilon) && !IsFunction(OneSegment(c)))
            curves.RemoveAt(i);
        else
            ++i;
    }
    // Joints meet at one x.
    for (int32_t i = kept + 1; i < curves.GetCount(); ++i) {
        const double endX = curves[i - 1].end.GetX();
        const double startX = curves[i].start.GetX();
        if (std::fabs(endX - startX) > cEpsilon) {
            const double mean = (endX + startX) / 2;
            curves[i - 1].end.SetX(mean);
            curves[i].start.SetX(mean);
        }
    }
}

// Writes the curves into the outline, opening a new subpath with MoveTo wherever a curve does not
// start at the previous end within 1e-10; the result says whether the curves form a function. No
// curves leaves the outline untouched and counts as a function.
bool GCurveGenerator::GetCurve(const GFunction& f, GOutline& outline)
{
    GTable<GCubicBezierCurve> curves;
    GetCurve(f, curves);
    if (curves.GetCount() == 0)
        return true;
    outline.AppendMoveTo(curves[0].start);
    for (int32_t i = 0; i < curves.GetCount(); ++i) {
        const GCubicBezierCurve& c = curves[i];
        if (i > 0 && (std::fabs(c.start.GetX() - curves[i - 1].end.GetX()) > cEpsilon ||
                      std::fabs(c.start.GetY() - curves[i - 1].end.GetY()) > cEpsilon))
            outline.AppendMoveTo(c.start);
        // Straight segments are written as lines, so their control points are not kept in the
        // outline.
        if (c.IsStraightLine())
            outline.AppendLineTo(c.end);
        else
            outline.AppendBezier(c.control1, c.control2, c.end);
    }
    return IsFunction(curves);
}

// Requires each curve to pass its own test and every consecutive pair, breaks between chains
// included, to share x within 1e-10; an empty table passes.
bool GCurveGenerator::IsFunction(const GTable<GCubicBezierCurve>& curves)
{
    for (int32_t i = 0; i < curves.GetCount(); ++i) {
        if (i > 0 && !Equal(curves[i - 1].end.GetX(), curves[i].start.GetX()))
            return false;
        if (!curves[i].IsFunction())
            return false;
    }
    return true;
}

// A chain is a maximal run of curves where each starts at the previous end. Finds the chain
// holding point and appends its nodes, each curve's start plus the final end, to nodes without
// clearing it. Example: curves spanning x 0 to 1, 1 to 2 and, after a break, 2.5 to 3, with point
// at x 1.5: the break's start lies right of 1.5, so first is 0, last 1 and nodes have x 0, 1, 2.
void GCurveGenerator::GetCurveSegmentContainingPoint(const GTable<GCubicBezierCurve>& curves, Point point,
                                                     int32_t& first, int32_t& last, GTable<Point>& nodes)
{
    first = last = 0;
    const int32_t count = curves.GetCount();
    if (count == 0) {
        last = -1;
        return;
    }
    last = count - 1;
    for (int32_t i = 1; i < count; ++i) {
        if (SamePoint(curves[i].start, curves[i - 1].end))
            continue;
        // Matching the chain's end ends the search; matching the next chain's start moves first
        // there and keeps looking.
        if (SamePoint(curves[i - 1].end, point)) {
            last = i - 1;
            break;
        }
        if (SamePoint(curves[i].start, point)) {
            first = i;
        } else if (curves[i].start.GetX() > point.GetX()) {
            last = i - 1;
            break;
        } else {
            first = i;
        }
    }
    for (int32_t i = first; i <= last; ++i)
        nodes.Append(curves[i].start);
    nodes.Append(curves[last].end);
}

// Solves one axis of a cubic Bézier spline through the knots k, with n = count - 1 segments. First
// controls come from a tridiagonal system making first and second derivatives continuous at inner
// knots with zero second derivative at both ends; each second control then follows from the next
// segment's first control, the last from the end condition. Fewer than two knots gives no
// controls.
void GCurveGenerator::ComputeControlPoints(const GTable<double>& k, GTable<GPair<double, double>>& controls,
                                           const GTable<int32_t>& corners)
{
    controls.RemoveAll();
    const int32_t n = k.GetCount() - 1;
    if (n < 1)
        return;
    const size_t rows = size_t(n);
    std::vector<double> a(rows, 1.0), b(rows, 4.0), c(rows, 1.0), r(rows, 0.0);
    a[0] = 0;
    b[0] = 2;
    c[0] = 1;
    r[0] = k[0] + 2 * k[1];
    for (int32_t i = 1; i < n - 1; ++i)
        r[size_t(i)] = 4 * k[i] + 2 * k[i + 1];
    a[size_t(n - 1)] = 2;
    b[size_t(n - 1)] = 7;
    c[size_t(n - 1)] = 0;
    r[size_t(n - 1)] = 8 * k[n - 1] + k[n];
    auto fixRow = [&](int32_t row, double value) {
        a[size_t(row)] = 0;
        b[size_t(row)] = 1;
        c[size_t(row)] = 0;
        r[size_t(row)] = value;
    };
    // A corner makes its segment straight with controls at one and two thirds of the chord and
    // pins the next segment's first control a third of a chord past the corner's end, so the
    // tangent carries on. Example: knots 0 and 3 give controls 1 and 2, and 4 for the next
    // segment. Indexes outside 0..n-1 are ignored.
    for (int32_t i = 0; i < corners.GetCount(); ++i) {
        const int32_t corner = corners[i];
        if (corner < 0 || corner >= n)
            continue;
        fixRow(corner, (2 * k[corner] + k[corner + 1]) / 3);
        if (corner != n - 1)
            fixRow(corner + 1, (4 * k[corner + 1] - k[corner]) / 3);
    }
    // Thomas algorithm.
    c[0] /= b[0];
    r[0] /= b[0];
    // Forward sweep; the back substitution below leaves the first controls in r.
    for (int32_t i = 1; i < n; ++i) {
        const double m = 1 / (b[size_t(i)] - a[size_t(i)] * c[size_t(i - 1)]);
        c[size_t(i)] *= m;
        r[size_t(i)] = (r[size_t(i)] - a[size_t(i)] * r[size_t(i - 1)]) * m;
    }
    for (int32_t i = n - 2; i >= 0; --i)
        r[size_t(i)] -= c[size_t(i)] * r[size_t(i + 1)];
    std::vector<double> second(rows, 0.0);
    for (int32_t i = 0; i < n - 1; ++i)
        second[size_t(i)] = 2 * k[i + 1] - r[size_t(i + 1)];
    second[size_t(n - 1)] = (k[n] + r[size_t(n - 1)]) / 2;
    for (int32_t i = 0; i < corners.GetCount(); ++i) {
        const int32_t corner = corners[i];
        if (corner >= 0 && corner < n)
            second[size_t(corner)] = (2 * k[corner + 1] + k[corner]) / 3;
    }
    for (int32_t i = 0; i < n; ++i)
        controls.Append(GPair<double, double>(r[size_t(i)], second[size_t(i)]));
}

// Builds one curve per pair of neighbouring nodes, solving x and y separately with the same
// corners; fewer than two nodes gives an empty table.
void GCurveGenerator::InterpolateWithCubicBezierSpline(const GTable<Point>& nodes, GTable<GCubicBezierCurve>& curves,
                                                       const GTable<int32_t>& corners)
{
    curves.RemoveAll();
    GTable<double> xs;
    GTable<double> ys;
    for (int32_t i = 0; i < nodes.GetCount(); ++i) {
        xs.Append(nodes[i].GetX());
        ys.Append(nodes[i].GetY());
    }
    GTable<GPair<double, double>> px;
    GTable<GPair<double, double>> py;
    ComputeControlPoints(xs, px, corners);
    ComputeControlPoints(ys, py, corners);
    for (int32_t i = 0; i < px.GetCount(); ++i)
        curves.Append(GCubicBezierCurve(nodes[i], nodes[i + 1], Point(px[i].first, py[i].first),
                                        Point(px[i].second, py[i].second)));
}

// Tries the fully smooth spline first; if it is not a function, every failing segment becomes a
// corner and the spline is rebuilt once. curves keeps the last attempt even when false is
// returned.
bool GCurveGenerator::InterpolateWithCubicBezierSpline(const GTable<Point>& nodes, GTable<GCubicBezierCurve>& curves)
{
    InterpolateWithCubicBezierSpline(nodes, curves, GTable<int32_t>());
    if (IsFunction(curves))
        return true;
    GTable<int32_t> corners;
    for (int32_t i = 0; i < curves.GetCount(); ++i)
        if (!curves[i].IsFunction())
            corners.Append(i);
    InterpolateWithCubicBezierSpline(nodes, curves, corners);
    return IsFunction(curves);
}

// Moves the end of a one-segment chain that matches from to to, keeping the other end fixed. Where
// start and end bound the moved segment in an axis, controls are scaled about the fixed end;
// otherwise each control shifts by the move times its relative distance from the fixed end along
// the other axis. Example: fixed x 0, from x 2, to x 4 gives q = 2, and a control at x 1 goes to
// 2. curves changes only when true is returned.
bool GCurveGenerator::MoveSingleSegment(GTable<GCubicBezierCurve>& curves, int32_t first, const Point& from,
                                        const Point& to)
{
    GCubicBezierCurve c = curves[first];
    const bool movesStart = SamePoint(from, c.start);
    if (!movesStart && !SamePoint(from, c.end))
        return false;
    const Point fixed = movesStart ? c.end : c.start;
    // The segment would become vertical; and a moved end level with the
    // fixed one in x would divide by zero in the scaling below.
    if (Equal(to.GetX(), fixed.GetX()) || from.GetX() == fixed.GetX())
        return false;
    const bool straight = c.IsStraightLine();
    (movesStart ? c.start : c.end) = to;
    if (straight) {
        c.control1 = c.control2 = Midpoint(c.start, c.end);
    } else {
        double minX = c.start.GetX(), maxX = minX, minY = c.start.GetY(), maxY = minY;
        for (const Point* p : {&c.end, &c.control1, &c.control2}) {
            minX = std::fmin(minX, p->GetX());
            maxX = std::fmax(maxX, p->GetX());
            minY = std::fmin(minY, p->GetY());
            maxY = std::fmax(maxY, p->GetY());
        }
        Point* controls[2] = {&c.control1, &c.control2};
        if (Equal(c.start.GetX(), minX) && Equal(c.end.GetX(), maxX)) {
            const double q = (to.GetX() - fixed.GetX()) / (from.GetX() - fixed.GetX());
            for (Point* p : controls)
                p->SetX(fixed.GetX() * (1 - q) + q * p->GetX());
        } else {
            for (Point* p : controls)
                p->SetX(p->GetX() + (to.GetX() - from.GetX()) * std::fabs((p->GetY() - fixed.GetY()) / (from.GetY() - fixed.GetY())));
        }
        if (Equal(c.start.GetY(), minY) && Equal(c.end.GetY(), maxY)) {
            const double q = (to.GetY() - fixed.GetY()) / (from.GetY() - fixed.GetY());
            for (Point* p : controls)
                p->SetY(fixed.GetY() * (1 - q) + q * p->GetY());
        } else {
            for (Point* p : controls)
                p->SetY(p->GetY() + (to.GetY() - from.GetY()) * std::fabs((p->GetX() - fixed.GetX()) / (from.GetX() - fixed.GetX())));
        }
    }
    // The moved segment must still meet its neighbours in x; otherwise nothing is written.
    if (first > 0 && !Equal(curves[first - 1].end.GetX(), c.start.GetX()))
        return false;
    if (first != curves.GetCount() - 1 && !Equal(curves[first + 1].start.GetX(), c.end.GetX()))
        return false;
    // A reshaped curve that is not a function falls back to a straight segment with both controls
    // at the midpoint.
    if (!c.IsFunction())
        c.control1 = c.control2 = Midpoint(c.start, c.end);
    curves[first] = c;
    return true;
}

// Moves the node at from to to and rebuilds its chain. A from outside the curves' x span or on no
// node gives false, an unchanged point gives true, and a one-segment chain goes through
// MoveSingleSegment. The rebuilt chain has as many curves as before, so it replaces
// curves[first..last] in place.
bool GCurveGenerator::MovePoint(GTable<GCubicBezierCurve>& curves, const Point& from, const Point& to)
{
    const int32_t count = curves.GetCount();
    if (count == 0 || from.GetX() < curves[0].start.GetX() || from.GetX() > curves[count - 1].end.GetX())
        return false;
    if (SamePoint(from, to))
        return true;
    int32_t first = 0;
    int32_t last = 0;
    GTable<Point> nodes;
    GetCurveSegmentContainingPoint(curves, from, first, last, nodes);
    if (nodes.GetCount() == 2)
        return MoveSingleSegment(curves, first, from, to);
    for (int32_t i = 0; i < nodes.GetCount(); ++i) {
        if (!SamePoint(nodes[i], from))
            continue;
        const bool sharedStart = i == 0 && first > 0;
        const bool sharedEnd = i == nodes.GetCount() - 1 && last != count - 1;
        // A node shared in x with a neighbouring chain moves only vertically.
        if ((sharedStart || sharedEnd) && !Equal(to.GetX(), from.GetX()))
            return false;
        nodes[i] = to;
        GTable<GCubicBezierCurve> rebuilt;
        // Only a rebuilt chain that is a function is written back; on failure curves is untouched.
        if (!InterpolateWithCubicBezierSpline(nodes, rebuilt))
            return false;
        for (int32_t k = 0; k < rebuilt.GetCount(); ++k)
            curves[first + k] = rebuilt[k];
        return true;
    }
    return false;
}

// Deletes the node at point and rebuilds its chain, splicing it between the untouched curves
// before first and after last; curves changes only on success. Removing the node where two chains
// meet merges them and the gap becomes a segment. Example: chains of three and two curves hold
// seven nodes; removing the second chain's start leaves six, so five curves replace the same five.
bool GCurveGenerator::RemovePoint(GTable<GCubicBezierCurve>& curves, const Point& point)
{
    const int32_t count = curves.GetCount();
    if (count < 2 || point.GetX() < curves[0].start.GetX() || point.GetX() > curves[count - 1].end.GetX())
        return false;
    int32_t first = 0;
    int32_t last = 0;
    GTable<Point> nodes;
    GetCurveSegmentContainingPoint(curves, point, first, last, nodes);
    if (first > 0 && SamePoint(point, curves[first].start)) {
        // The start of a later chain: it merges with the chain before.
        nodes.RemoveAt(0);
        int32_t previousFirst = 0;
        int32_t previousLast = 0;
        GTable<Point> merged;
        GetCurveSegmentContainingPoint(curves, curves[first - 1].end, previousFirst, previousLast, merged);
        // The previous chain's nodes come first, then this chain's nodes after its removed start.
        merged.Append(nodes.GetData(), nodes.GetCount());
        nodes = merged;
        first = previousFirst;
    } else if (last != count - 1 && SamePoint(point, curves[last].end)) {
        // The end of an earlier chain: it merges with the chain after.
        nodes.RemoveAt(nodes.GetCount() - 1);
        int32_t nextFirst = 0;
        int32_t nextLast = 0;
        // GetCurveSegmentContainingPoint appends, so the next chain's nodes follow this chain's
        // remaining ones.
        GetCurveSegmentContainingPoint(curves, curves[last + 1].start, nextFirst, nextLast, nodes);
        last = nextLast;
    } else {
        int32_t at = -1;
        for (int32_t i = 0; i < nodes.GetCount() && at < 0; ++i)
            if (SamePoint(nodes[i], point))
                at = i;
        if (at < 0)
            return false;
        nodes.RemoveAt(at);
    }
    // An unshared end of a one-segment chain would leave a single node.
    if (nodes.GetCount() < 2)
        return false;
    GTable<GCubicBezierCurve> rebuilt;
    if (nodes.GetCount() == 2) {
        const Point& a = nodes[0];
        const Point& b = nodes[1];
        // Two nodes give a straight segment with controls at one and two thirds of the way.
        rebuilt.Append(GCubicBezierCurve(a, b, Point(2.0 / 3 * a.GetX() + 1.0 / 3 * b.GetX(), 2.0 / 3 * a.GetY() + 1.0 / 3 * b.GetY()),
                                         Point(2.0 / 3 * b.GetX() + 1.0 / 3 * a.GetX(), 2.0 / 3 * b.GetY() + 1.0 / 3 * a.GetY())));
    } else if (!InterpolateWithCubicBezierSpline(nodes, rebuilt)) {
        return false;
    }
    GTable<GCubicBezierCurve> result;
    result.Append(curves.GetData(), first);
    result.Append(rebuilt.GetData(), rebuilt.GetCount());
    result.Append(curves.GetData() + last + 1, count - last - 1);
    curves = result;
    return true;
}

// Samples the curves at mSamples equally spaced x over their span into a one-dimensional
// GSampledFunction whose range is the smallest and largest y met. A single straight curve needs
// only its two ends and linear order; anything else uses cubic order. Example: mSamples 5 over x
// 0..2 evaluates x 0.5, 1 and 1.5 and takes both ends from the curves.
bool GCurveGenerator::GetFunction(const GTable<GCubicBezierCurve>& curves, GSampledFunction& f) const
{
    const int32_t count = curves.GetCount();
    if (count == 0 || mSamples < 2 || !IsFunction(curves))
        return false;
    const double d0 = curves[0].start.GetX();
    const double d1 = curves[count - 1].end.GetX();
    const double firstY = curves[0].start.GetY();
    const double lastY = curves[count - 1].end.GetY();
    double lo = std::fmin(firstY, lastY);
    double hi = std::fmax(firstY, lastY);
    GTable<double> samples;
    int32_t order = 1;
    if (count == 1 && curves[0].IsStraightLine()) {
        samples.Append(firstY);
        samples.Append(lastY);
    } else {
        order = 3;
        samples.Append(firstY);
        int32_t i = 0;
        for (uint32_t j = 1; j + 1 < mSamples; ++j) {
            const double x = d0 + j * (d1 - d0) / (double(mSamples) - 1);
            // x only grows, so the curve index only moves forward; an x past every end stays on
            // the last curve.
            while (i < count - 1 && x > curves[i].end.GetX())
                ++i;
            const GCubicBezierCurve& c = curves[i];
            double y = 0;
            // Endpoints are read directly rather than solved for; GetYForX failing makes the whole
            // conversion fail.
            if (Equal(c.start.GetX(), x))
                y = c.start.GetY();
            else if (Equal(c.end.GetX(), x))
                y = c.end.GetY();
            else if (!c.GetYForX(x, y))
                return false;
            if (y < lo)
                lo = y;
            else if (y > hi)
                hi = y;
            samples.Append(y);
        }
        samples.Append(lastY);
    }
    GTable<double> domain;
    domain.Append(d0);
    domain.Append(d1);
    GTable<double> range;
    range.Append(lo);
    range.Append(hi);
    GTable<int32_t> sizes;
    sizes.Append(samples.GetCount());
    f = GSampledFunction();
    f.SetDomain(domain);
    f.SetRange(range);
    f.SetSamples(samples, sizes, range);
    f.SetOrder(order);
    return true;
}

// Reads an open outline as curves: lines get both controls at the midpoint, and the two shorthand
// Bézier forms repeat the current point as first control or the end as second control. An outline
// not starting with MoveTo, any other operator, a curve running right to left or a joint not
// sharing x gives false.
bool GCurveGenerator::GetFunction(const GOutline& outline, GSampledFunction& f) const
{
    if (outline.IsClosed())
        return false;
    GTable<GCubicBezierCurve> curves;
    GOutlineIterator it(outline);
    Point current;
    bool firstNode = true;
    Point p[3];
    while (it.Next()) {
        const unsigned char op = it.GetOperator();
        if (firstNode) {
            if (op != GOutline::cMoveTo)
                return false;
            firstNode = false;
        }
        switch (op) {
        case GOutline::cMoveTo:
            current = it.GetPoint();
            break;
        case GOutline::cLineTo:
            curves.Append(GCubicBezierCurve(current, it.GetPoint(), Midpoint(current, it.GetPoint()),
                                            Midpoint(current, it.GetPoint())));
            break;
        case GOutline::cBezier:
            it.GetPoints(p[0], p[1], p[2]);
            curves.Append(GCubicBezierCurve(current, p[2], p[0], p[1]));
            break;
        case GOutline::cVBezier:
            it.GetPoints(p[0], p[1]);
            curves.Append(GCubicBezierCurve(current, p[1], current, p[0]));
            break;
        case GOutline::cYBezier:
            it.GetPoints(p[0], p[1]);
            curves.Append(GCubicBezierCurve(current, p[1], p[0], p[1]));
            break;
        default:
            return false;
        }
        // A MoveTo adds no curve, so the checks below retest the last curve; a MoveTo to another x
        // fails at the joint check of the next curve.
        const int32_t n = curves.GetCount();
        if (op != GOutline::cMoveTo)
            current = curves[n - 1].end;
        if (n > 0 && curves[n - 1].start.GetX() > curves[n - 1].end.GetX())
            return false;
        if (n > 1 && !Equal(curves[n - 2].end.GetX(), curves[n - 1].start.GetX()))
            return false;
    }
    return GetFunction(curves, f);
}
