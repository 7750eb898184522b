#pragma once
#include <cstdint>

#include "GPointBase.h"
#include "GRelocatable.h"
#include "GTable.h"

// One cubic Bezier segment B(t) = (1-t)^3 P0 + 3t(1-t)^2 P1 + 3t^2(1-t) P2 +
// t^3 P3, mostly looked at as the graph of a function of x. The members are
// kept as start (P0), end (P3), control 1 (P1), control 2 (P2); the
// eight-number constructor takes them in curve order. Tolerant comparisons
// use the absolute tolerance 1e-10.
struct GCubicBezierCurve {
    GCubicBezierCurve() = default;
    GCubicBezierCurve(const GPointBase<double>& startPoint, const GPointBase<double>& endPoint,
                      const GPointBase<double>& firstControl, const GPointBase<double>& secondControl)
        : start(startPoint), end(endPoint), control1(firstControl), control2(secondControl)
    {
    }
    // Curve order: start, control 1, control 2, end.
    GCubicBezierCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
        : start(x0, y0), end(x3, y3), control1(x1, y1), control2(x2, y2)
    {
    }

    // The four points equal under the current precision (GLocalPrecisionSetter).
    bool operator==(const GCubicBezierCurve& other) const;
    bool operator!=(const GCubicBezierCurve& other) const { return !(*this == other); }

    // Its controls lie within the x range of its ends (and, for decreasing
    // x, the y range too) and on the line through its ends.
    bool IsStraightLine() const;
    // A single-valued function of x.
    bool IsFunction() const;
    // The y of the one parameter at which the curve has that x; false where
    // x lies outside [start x, end x] or the curve has it at several t.
    bool GetYForX(double x, double& y) const;
    // The x at each parameter where the curve has that y.
    GTable<double> GetXsForY(double y) const;
    // Two curves meeting exactly at (x, y(x)); false, result untouched, when x
    // is not inside the x range by more than 1e-10 or has no single y.
    bool SplitBezier(double x, GTable<GCubicBezierCurve>& result) const;

    GPointBase<double> start;
    GPointBase<double> end;
    GPointBase<double> control1;
    GPointBase<double> control2;

private:
    friend class GCubicBezierCurveTestAccess;

    static double GetValueForT(double p0, double p1, double p2, double p3, double t);
    // The parameters in [0, 1] (within 1e-10) at which the coordinate with
    // the values p0..p3 (curve order) takes value, duplicates removed.
    static GTable<double> GetRoots(double p0, double p1, double p2, double p3, double value);
    bool GetTAndYForX(double x, double& t, double& y) const;
};

G_DECLARE_RELOCATABLE(GCubicBezierCurve);
