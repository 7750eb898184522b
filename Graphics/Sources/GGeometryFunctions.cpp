/*
 * Closed-form real root solvers for polynomials of degree one to four, plus 2D helpers for segment
 * intersection, point-in-polygon, polyline-rectangle contact and cubic Bézier value, derivative
 * and bounding box. Each solver drops to the next lower degree when its leading coefficient is
 * zero. When the constant term is zero it factors out a root at zero, so the quartic rests on the
 * cubic and the cubic on the quadratic. Solvers return the count of roots written to the leading
 * out-parameters, or -1 when every x solves the equation.
 */
#include "GGeometryFunctions.h"

#include <cmath>

#include "GNumericFunctions.h"

namespace {

// The real cube root as sign(v) * exp(ln|v| / 3); 0 stays 0.
double RealCubeRoot(double v)
{
    if (v == 0)
        return 0;
    return our_sign(v) * std::exp(std::log(std::fabs(v)) / 3.0);
}

// Roots of y^2 + b*y + c = 0 shifted by s into the next free out-parameters.
void AppendShiftedQuadraticRoots(double b, double c, double s, double* out[4], int32_t& written)
{
    double y1 = 0;
    double y2 = 0;
    if (SolveSecondDegreeFunction(1.0, b, c, y1, y2) > 0) {
        *out[written++] = y1 + s;
        *out[written++] = y2 + s;
    }
}

}  // namespace

int32_t SolveFirstDegreeFunction(double a, double b, double& x)
{
    // Zero slope: no root unless b is also zero, when every x is one (-1).
    if (a == 0)
        return b == 0 ? -1 : 0;
    x = -b / a;
    return 1;
}

int32_t SolveSecondDegreeFunction(double a, double b, double c, double& x1, double& x2)
{
    if (a == 0)
        return SolveFirstDegreeFunction(b, c, x1);
    // c = 0 factors as x(ax + b): x1 = 0 and the linear factor fills x2; a is nonzero here, so the
    // count is 2.
    if (c == 0) {
        x1 = 0;
        const int32_t n = SolveFirstDegreeFunction(a, b, x2);
        return n < 0 ? -1 : n + 1;
    }
    const double d = b * b - 4 * a * c;
    if (d < 0)
        return 0;
    // A double root still counts as two, with x1 equal to x2.
    if (d == 0) {
        x1 = x2 = -b / (2 * a);
    } else {
        const double root = std::sqrt(d);
        x1 = (root - b) / (2 * a);
        x2 = (-b - root) / (2 * a);
    }
    return 2;
}

int32_t SolveThirdDegreeFunction(double a, double b, double c, double d, double& x1, double& x2, double& x3)
{
    if (a == 0)
        return SolveSecondDegreeFunction(b, c, d, x1, x2);
    // d = 0 factors out x: x1 = 0 and the quadratic fills x2 and x3.
    if (d == 0) {
        x1 = 0;
        const int32_t n = SolveSecondDegreeFunction(a, b, c, x2, x3);
        return n < 0 ? -1 : n + 1;
    }
    // x = t + s turns the cubic into t^3 + p*t + q = 0.
    const double s = -b / (3 * a);
    const double p = c / a - (b * b) / (3 * a * a);
    const double q = 2 * b * b * b / (27 * a * a * a) - b * c / (3 * a * a) + d / a;
    const double delta = q * q / 4 + p * p * p / 27;
    // Negative discriminant: three distinct real roots by the trigonometric form.
    if (delta < 0) {
        const double r = std::sqrt(-p / 3);
        double k = q * std::sqrt(-27 / (p * p * p)) * -0.5;
        // Rounding can push k just past [-1, 1], where acos would give NaN.
        if (k < -1)
            k = -1;
        if (k > 1)
            k = 1;
        const double phi = std::acos(k) / 3;
        x1 = s + 2 * r * std::cos(phi);
        x2 = s + 2 * r * std::cos(phi + 2.0943951023931953);
        x3 = s + 2 * r * std::cos(phi + 4.1887902047863905);
        return 3;
    }
    // Zero discriminant: a single and a double root, counted as three with x2 equal to x3.
    if (delta == 0) {
        double u = -q / 2;
        if (u != 0)
            u = RealCubeRoot(u);
        x1 = s + 2 * u;
        x2 = x3 = s - u;
        return 3;
    }
    // Positive discriminant: one real root by Cardano, with w twice the square root of delta. For
    // x^3 - 1: p = 0, q = -1, delta = 0.25, w = 1, and x1 = 0 + RealCubeRoot(0) + RealCubeRoot(1)
    // = 1.
    const double w = std::sqrt(q * q + 4 * p * p * p / 27);
    x1 = s + RealCubeRoot((-q - w) / 2) + RealCubeRoot((w - q) / 2);
    return 1;
}

int32_t SolveFourthDegreeFunction(double a, double b, double c, double d, double e, double& x1, double& x2,
                                  double& x3, double& x4)
{
    if (a == 0)
        return SolveThirdDegreeFunction(b, c, d, e, x1, x2, x3);
    // e = 0 factors out x; the cubic fills x2 to x4.
    if (e == 0) {
        x1 = 0;
        const int32_t n = SolveThirdDegreeFunction(a, b, c, d, x2, x3, x4);
        return n < 0 ? -1 : n + 1;
    }
    // x = y + s turns the quartic into y^4 + p*y^2 + q*y + r = 0.
    const double s = -b / (4 * a);
    const double a2 = a * a;
    const double a3 = a2 * a;
    const double p = c / a - 3 * b * b / (8 * a2);
    const double q = d / a - b * c / (2 * a2) + b * b * b / (8 * a3);
    const double r = e / a - b * d / (4 * a2) + b * b * c / (16 * a3) - 3 * b * b * b * b / (256 * a3 * a);
    // The out-parameters are addressed by index so that the helper can fill the next free one.
    double* out[4] = {&x1, &x2, &x3, &x4};
    int32_t written = 0;
    if (q == 0) {
        // Biquadratic: a quadratic in y^2.
        double z[2] = {0, 0};
        const int32_t n = SolveSecondDegreeFunction(1.0, p, r, z[0], z[1]);
        for (int32_t i = 0; i < n && i < 2; ++i) {
            // Each nonnegative z gives y = ±sqrt(z), so z = 0 yields the same root twice; a
            // negative z gives no real root.
            if (z[i] >= 0) {
                const double root = std::sqrt(z[i]);
                *out[written++] = root + s;
                *out[written++] = -root + s;
            }
        }
        return written;
    }
    double z[3] = {0, 0, 0};
    // Otherwise the resolvent cubic of the depressed quartic is solved; its root fixes m in the
    // factorisation below.
    const int32_t n = SolveThirdDegreeFunction(1.0, p / 2, (p * p - 4 * r) / 16, -q * q / 64, z[0], z[1], z[2]);
    if (n <= 0)
        return 0;
    // With several resolvent roots the first nonnegative one is taken, else the last; a single
    // root is taken as it is.
    double chosen = z[0];
    if (n > 1) {
        chosen = z[n - 1];
        for (int32_t i = 0; i < n; ++i) {
            if (z[i] >= 0) {
                chosen = z[i];
                break;
            }
        }
    }
    const double m = std::sqrt(chosen);
    // The quartic splits into (y^2 + 2my + A)(y^2 - 2my + cc) with A = 4m^2 + p - cc. The y^2
    // coefficients then sum to p and 2m(cc - A) equals q. Each factor adds its two roots only when
    // they are real, so the count is 0, 2 or 4.
    const double cc = q / (4 * m) + p / 2 + 2 * m * m;
    AppendShiftedQuadraticRoots(2 * m, 4 * m * m + p - cc, s, out, written);
    AppendShiftedQuadraticRoots(-2 * m, cc, s, out, written);
    return written;
}

int32_t GetLineSegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                   double y4, double& x, double& y)
{
    // ua and ub are the crossing's positions along each segment, 0 at its first end and 1 at its
    // second.
    const double den = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    const double na = (x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3);
    const double nb = (x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3);
    // Parallel lines give 2 and the same line gives 3; x and y are left untouched in both cases.
    if (den == 0)
        return na == 0 && nb == 0 ? 3 : 2;
    const double ua = na / den;
    const double ub = nb / den;
    x = x1 + ua * (x2 - x1);
    y = y1 + ua * (y2 - y1);
    // 0 when the crossing lies on both segments, 1 when only the infinite lines meet. For
    // (0,0)-(2,2) against (0,2)-(2,0): den = -8, na = nb = -4, ua = ub = 0.5, so the point is
    // (1,1) and the result 0.
    return ua >= 0 && ua <= 1 && ub >= 0 && ub <= 1 ? 0 : 1;
}

bool IsPointInPoly(double x, double y, double* points, int32_t count)
{
    if (count <= 0 || !points)
        return false;
    // Nonzero winding rule over count interleaved x,y pairs, closing from the last point back to
    // the first. Each edge that crosses the horizontal line through y at or right of x adds +1 or
    // -1 by its direction.
    int32_t winding = 0;
    double prevX = points[2 * (count - 1)];
    double prevY = points[2 * (count - 1) + 1];
    bool prevBelow = y <= prevY;
    for (int32_t i = 0; i < count; ++i) {
        const double curX = points[2 * i];
        const double curY = points[2 * i + 1];
        const bool curBelow = y <= curY;
        // The ends lie on opposite sides of y, so prevY differs from curY and the division below
        // is defined.
        if (prevBelow != curBelow) {
            bool counts = false;
            // An edge with both ends right of x always counts; an edge whose ends lie on either
            // side counts when its crossing is not left of the point.
            if (x <= prevX && x <= curX)
                counts = true;
            else if ((x <= prevX) != (x <= curX))
                counts = x <= curX - (prevX - curX) * (curY - y) / (prevY - curY);
            if (counts)
                winding += y <= prevY ? -1 : 1;
        }
        prevX = curX;
        prevY = curY;
        prevBelow = curBelow;
    }
    return winding != 0;
}

namespace {

enum OutCode : int32_t { cLeft = 1, cRight = 2, cBelow = 4, cAbove = 8 };

// Bit flags for each side of the rectangle the point lies beyond; 0 means inside or on the border.
int32_t OutCodeOf(double x, double y, double minX, double minY, double maxX, double maxY)
{
    int32_t code = 0;
    if (x < minX)
        code |= cLeft;
    else if (x > maxX)
        code |= cRight;
    if (y < minY)
        code |= cBelow;
    else if (y > maxY)
        code |= cAbove;
    return code;
}

// Cohen-Sutherland: moves the first end onto the boundaries its code names
// until the segment is decided. Exact arithmetic needs at most four moves;
// the bound keeps rounding from cycling, an undecided segment counting as a
// miss.
bool SegmentTouchesRect(double x1, double y1, double x2, double y2, double minX, double minY, double maxX,
                        double maxY)
{
    const int32_t cMaxMoves = 8;
    int32_t code1 = OutCodeOf(x1, y1, minX, minY, maxX, maxY);
    const int32_t code2 = OutCodeOf(x2, y2, minX, minY, maxX, maxY);
    for (int32_t moves = 0;; ++moves) {
        // Both ends beyond the same side: the segment misses.
        if (code1 & code2)
            return false;
        // An end inside means a touch; only the first end ever moves, so code2 stays fixed.
        if (code1 == 0 || code2 == 0)
            return true;
        if (moves == cMaxMoves)
            return false;
        // The first end is clipped to a side that the other end is not beyond, so the divisor is
        // nonzero.
        if (code1 & cLeft) {
            y1 += (y2 - y1) * (minX - x1) / (x2 - x1);
            x1 = minX;
        } else if (code1 & cRight) {
            y1 += (y2 - y1) * (maxX - x1) / (x2 - x1);
            x1 = maxX;
        } else if (code1 & cAbove) {
            x1 += (x2 - x1) * (maxY - y1) / (y2 - y1);
            y1 = maxY;
        } else {
            x1 += (x2 - x1) * (minY - y1) / (y2 - y1);
            y1 = minY;
        }
        code1 = OutCodeOf(x1, y1, minX, minY, maxX, maxY);
    }
}

}  // namespace

bool IsRectOnPolyEdge(const double* points, int32_t count, double minX, double minY, double maxX, double maxY)
{
    if (count < 2 || !points)
        return false;
    // Only the count - 1 segments between consecutive points are tested; none joins the last point
    // back to the first.
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (SegmentTouchesRect(points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3], minX, minY,
                               maxX, maxY))
            return true;
    }
    return false;
}

double CalcBezValue(double t, double p0, double p1, double p2, double p3)
{
    const double u = 1 - t;
    // Bernstein form of the cubic for one coordinate at parameter t.
    return u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
}

void CalcBezierDeriv(double t, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                     double y3, double& dx, double& dy)
{
    const double u = 1 - t;
    // Derivatives of the four Bernstein weights divided by 3; that factor is applied once below.
    const double w0 = -u * u;
    const double w1 = 3 * t * t - 4 * t + 1;
    const double w2 = 2 * t - 3 * t * t;
    const double w3 = t * t;
    dx = 3 * (w0 * x0 + w1 * x1 + w2 * x2 + w3 * x3);
    dy = 3 * (w0 * y0 + w1 * y1 + w2 * y2 + w3 * y3);
}

namespace {

// Widens [lo, hi] by the coordinate's values where its derivative vanishes
// inside the segment.
void ExtendByExtremes(double p0, double p1, double p2, double p3, double& lo, double& hi)
{
    // Coefficients of the derivative divided by 3, as a t^2 + b t + c; when all three are zero the
    // solver returns -1 and nothing is added.
    const double a = 3 * (p1 - p2) + (p3 - p0);
    const double b = 2 * (p0 + p2 - 2 * p1);
    const double c = p1 - p0;
    double t[2] = {0, 0};
    const int32_t n = SolveSecondDegreeFunction(a, b, c, t[0], t[1]);
    for (int32_t i = 0; i < n && i < 2; ++i) {
        if (t[i] >= 0 && t[i] <= 1) {
            const double v = CalcBezValue(t[i], p0, p1, p2, p3);
            lo = our_fmin(lo, v);
            hi = our_fmax(hi, v);
        }
    }
}

}  // namespace

void CalcBezierBBox(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                    double& minX, double& minY, double& maxX, double& maxY)
{
    // The curve passes through both ends, so the box starts from them.
    minX = our_fmin(x0, x3);
    maxX = our_fmax(x0, x3);
    minY = our_fmin(y0, y3);
    maxY = our_fmax(y0, y3);
    ExtendByExtremes(x0, x1, x2, x3, minX, maxX);
    ExtendByExtremes(y0, y1, y2, y3, minY, maxY);
}
