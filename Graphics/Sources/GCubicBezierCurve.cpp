/*
 * Answers questions about one cubic Bezier segment in the plane: the parameter and y at an x, the
 * xs at a y, a split at an x, and whether it is a straight line or a graph of x. Each question
 * goes through GetRoots, which solves one coordinate's cubic against a value and keeps the roots
 * in [0, 1]; GetValueForT then evaluates the other coordinate at those roots. Every comparison
 * uses tolerance comparators, so values within 1e-10 count as equal.
 */
#include "GCubicBezierCurve.h"

#include <cmath>

#include "GGeometryFunctions.h"
#include "GToleranceComparator.h"

namespace {

// The one tolerance for every comparison below; the three comparators differ only in the relation
// they test.
const double cEpsilon = 1e-10;
const GToleranceComparator cLessOrEqual(GComparatorBase::cLessOrEqual, cEpsilon);
const GToleranceComparator cGreaterOrEqual(GComparatorBase::cGreaterOrEqual, cEpsilon);
const GToleranceComparator cEqual(GComparatorBase::cEqual, cEpsilon);

}  // namespace

bool GCubicBezierCurve::operator==(const GCubicBezierCurve& other) const
{
    return start == other.start && control1 == other.control1 && control2 == other.control2 && end == other.end;
}

double GCubicBezierCurve::GetValueForT(double p0, double p1, double p2, double p3, double t)
{
    return CalcBezValue(t, p0, p1, p2, p3);
}

GTable<double> GCubicBezierCurve::GetRoots(double p0, double p1, double p2, double p3, double value)
{
    GTable<double> roots;
    double found[3] = {0, 0, 0};
    // Expands (1-t)^3 p0 + 3t(1-t)^2 p1 + 3t^2(1-t) p2 + t^3 p3 - value into powers of t, highest
    // first. For p = 0, 1, 2, 3 the t^3 and t^2 terms vanish and the equation is 3t - value = 0,
    // so value 1.5 gives t = 0.5.
    const int32_t n = SolveThirdDegreeFunction(-p0 + 3 * p1 - 3 * p2 + p3, 3 * p0 - 6 * p1 + 3 * p2, 3 * p1 - 3 * p0,
                                               p0 - value, found[0], found[1], found[2]);
    for (int32_t i = 0; i < n && i < 3; ++i)
        roots.Append(found[i]);
    // Walks backward so that RemoveAt shifts only entries already checked; roots within the
    // tolerance of 0 or 1 are kept.
    for (int32_t i = roots.GetCount() - 1; i >= 0; --i)
        if (!(cGreaterOrEqual.Compare(roots[i], 0) && cLessOrEqual.Compare(roots[i], 1)))
            roots.RemoveAt(i);
    // The first two roots, when equal within the tolerance, count once; a pair still left after
    // that collapses the same way.
    if (roots.GetCount() >= 2 && cEqual.Compare(roots[0], roots[1]))
        roots.RemoveAt(0);
    if (roots.GetCount() == 2 && cEqual.Compare(roots[0], roots[1]))
        roots.RemoveAt(1);
    return roots;
}

bool GCubicBezierCurve::GetTAndYForX(double x, double& t, double& y) const
{
    // The bounds take start as the left end, so on a curve running right to left every x answers
    // false; no crossing or several crossings also answer false, leaving t and y untouched.
    if (x < start.GetX() || x > end.GetX())
        return false;
    const GTable<double> roots = GetRoots(start.GetX(), control1.GetX(), control2.GetX(), end.GetX(), x);
    if (roots.GetCount() != 1)
        return false;
    t = roots[0];
    y = GetValueForT(start.GetY(), control1.GetY(), control2.GetY(), end.GetY(), t);
    return true;
}

bool GCubicBezierCurve::GetYForX(double x, double& y) const
{
    double t = 0;
    return GetTAndYForX(x, t, y);
}

GTable<double> GCubicBezierCurve::GetXsForY(double y) const
{
    const GTable<double> roots = GetRoots(start.GetY(), control1.GetY(), control2.GetY(), end.GetY(), y);
    GTable<double> xs;
    for (int32_t i = 0; i < roots.GetCount(); ++i)
        xs.Append(GetValueForT(start.GetX(), control1.GetX(), control2.GetX(), end.GetX(), roots[i]));
    return xs;
}

bool GCubicBezierCurve::SplitBezier(double x, GTable<GCubicBezierCurve>& result) const
{
    // Only an x inside the x span by more than the tolerance splits; on false, result keeps what
    // it held.
    if (cLessOrEqual.Compare(x, start.GetX()) || cLessOrEqual.Compare(end.GetX(), x))
        return false;
    double t = 0;
    double y = 0;
    if (!GetTAndYForX(x, t, y))
        return false;
    const double s = 1 - t;
    const GPointBase<double> split(x, y);
    // De Casteljau at t with s = 1 - t: the halves' inner controls are weighted mixes of the
    // original points, so at t = 0.5 the first half's first control is the midpoint of start and
    // control1. Each half is passed as its two ends, then its two inner controls; the split point
    // pairs the asked x with the computed y.
    auto mix2 = [](double u, const GPointBase<double>& a, double v, const GPointBase<double>& b) {
        return GPointBase<double>(u * a.GetX() + v * b.GetX(), u * a.GetY() + v * b.GetY());
    };
    auto mix3 = [](double u, const GPointBase<double>& a, double v, const GPointBase<double>& b, double w,
                   const GPointBase<double>& c) {
        return GPointBase<double>(u * a.GetX() + v * b.GetX() + w * c.GetX(), u * a.GetY() + v * b.GetY() + w * c.GetY());
    };
    result.RemoveAll();
    result.Append(GCubicBezierCurve(start, split, mix2(s, start, t, control1),
                                    mix3(s * s, start, 2 * t * s, control1, t * t, control2)));
    result.Append(GCubicBezierCurve(split, end, mix3(s * s, control1, 2 * t * s, control2, t * t, end),
                                    mix2(s, control2, t, end)));
    return true;
}

bool GCubicBezierCurve::IsStraightLine() const
{
    const double x0 = start.GetX(), x1 = control1.GetX(), x2 = control2.GetX(), x3 = end.GetX();
    const double y0 = start.GetY(), y1 = control1.GetY(), y2 = control2.GetY(), y3 = end.GetY();
    // The control xs must lie between the end xs; the y order of the controls is checked only when
    // x falls from start to end.
    if (cLessOrEqual.Compare(x0, x3)) {
        if (!(cLessOrEqual.Compare(x0, x1) && cLessOrEqual.Compare(x0, x2) && cLessOrEqual.Compare(x1, x3) &&
              cLessOrEqual.Compare(x2, x3)))
            return false;
    } else {
        if (!(cGreaterOrEqual.Compare(x0, x1) && cGreaterOrEqual.Compare(x0, x2) && cGreaterOrEqual.Compare(x1, x3) &&
              cGreaterOrEqual.Compare(x2, x3)))
            return false;
        const GToleranceComparator& order = cLessOrEqual.Compare(y0, y3) ? cLessOrEqual : cGreaterOrEqual;
        if (!(order.Compare(y0, y1) && order.Compare(y0, y2) && order.Compare(y1, y3) && order.Compare(y2, y3)))
            return false;
    }
    // Equal end xs need both control xs on that vertical. Otherwise the controls must lie on y =
    // kx + c through both ends: start (0, 0) and end (2, 4) give k = 2, c = 0 and accept a control
    // at (1, 2).
    if (cEqual.Compare(x0, x3))
        return cEqual.Compare(x0, x1) && cEqual.Compare(x0, x2);
    const double k = (y3 - y0) / (x3 - x0);
    const double c = y0 - k * x0;
    return cEqual.Compare(y1, c + k * x1) && cEqual.Compare(y2, k * x2 + c);
}

bool GCubicBezierCurve::IsFunction() const
{
    const double x0 = start.GetX(), x1 = control1.GetX(), x2 = control2.GetX(), x3 = end.GetX();
    // Equal end xs can't be a graph of x. A curved segment also needs x0 <= x1, x2 <= x3, inner
    // controls no farther apart in x than the ends, and exactly one root at each end x.
    if (cEqual.Compare(x0, x3))
        return false;
    if (IsStraightLine())
        return true;
    double t = 0;
    double y = 0;
    return cLessOrEqual.Compare(x0, x1) && cLessOrEqual.Compare(x2, x3) &&
           cLessOrEqual.Compare(std::fabs(x2 - x1), x3 - x0) && GetTAndYForX(x0, t, y) && GetTAndYForX(x3, t, y);
}
