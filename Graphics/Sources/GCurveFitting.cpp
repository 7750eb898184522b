// The fitting core of the curve generator: a least-squares cubic through
// one run of points with given end tangents, refined by Newton
// reparameterisation and split where it is not good enough (the published
// method for fitting digitized curves).
#include <cmath>

#include "GCurveGenerator.h"

using Point2Struct = GCurveGenerator::Point2Struct;

// mOutput starts null and DrawBezierCurve appends through it unchecked, so it must point to a
// table before FitCurve draws; mMaxIterations caps the Newton refinement rounds per run.
GCurveGenerator::GCurveGenerator(uint32_t samples, double tolerance)
    : mOutput(nullptr), mMaxIterations(4), mSamples(samples), mTolerance(tolerance)
{
}

double GCurveGenerator::V2SquaredLength(Point2Struct a)
{
    return a.x * a.x + a.y * a.y;
}

double GCurveGenerator::V2Length(Point2Struct a)
{
    return std::sqrt(V2SquaredLength(a));
}

double GCurveGenerator::V2Dot(Point2Struct a, Point2Struct b)
{
    return a.x * b.x + a.y * b.y;
}

double GCurveGenerator::V2DistanceBetween2Points(Point2Struct a, Point2Struct b)
{
    return V2Length(V2SubII(a, b));
}

Point2Struct* GCurveGenerator::V2Add(Point2Struct* a, Point2Struct* b, Point2Struct* c)
{
    c->x = a->x + b->x;
    c->y = a->y + b->y;
    return c;
}

Point2Struct* GCurveGenerator::V2Negate(Point2Struct* v)
{
    v->x = -v->x;
    v->y = -v->y;
    return v;
}

// A zero vector is left as it is, so a zero tangent stays zero and puts its control point on the
// end point.
Point2Struct* GCurveGenerator::V2Normalize(Point2Struct* v)
{
    const double length = V2Length(*v);
    if (length != 0) {
        v->x /= length;
        v->y /= length;
    }
    return v;
}

// Sets the length rather than multiplying; on the unit tangents used here the two agree, and a
// zero vector stays zero.
Point2Struct* GCurveGenerator::V2Scale(Point2Struct* v, double newLength)
{
    const double length = V2Length(*v);
    if (length != 0) {
        v->x *= newLength / length;
        v->y *= newLength / length;
    }
    return v;
}

Point2Struct GCurveGenerator::V2AddII(Point2Struct a, Point2Struct b)
{
    return Point2Struct{a.x + b.x, a.y + b.y};
}

Point2Struct GCurveGenerator::V2SubII(Point2Struct a, Point2Struct b)
{
    return Point2Struct{a.x - b.x, a.y - b.y};
}

Point2Struct GCurveGenerator::V2ScaleIII(Point2Struct v, double s)
{
    return Point2Struct{v.x * s, v.y * s};
}

double GCurveGenerator::GetDistance(const GPointBase<double>& a, const GPointBase<double>& b)
{
    return std::hypot(a.GetX() - b.GetX(), a.GetY() - b.GetY());
}

double GCurveGenerator::B0(double t)
{
    const double u = 1 - t;
    return u * u * u;
}

double GCurveGenerator::B1(double t)
{
    const double u = 1 - t;
    return 3 * t * u * u;
}

double GCurveGenerator::B2(double t)
{
    return 3 * t * t * (1 - t);
}

double GCurveGenerator::B3(double t)
{
    return t * t * t;
}

// De Casteljau: each pass replaces v[j] by the mix of v[j] and v[j + 1], leaving one point after
// degree passes; degree must be at most 3. Degree 1 at t = 0.25 between (0, 0) and (4, 8) gives
// (1, 2).
Point2Struct GCurveGenerator::BezierII(int32_t degree, const Point2Struct* controls, double t)
{
    Point2Struct v[4];
    for (int32_t i = 0; i <= degree; ++i)
        v[i] = controls[i];
    for (int32_t i = 1; i <= degree; ++i)
        for (int32_t j = 0; j <= degree - i; ++j) {
            v[j].x = (1 - t) * v[j].x + t * v[j + 1].x;
            v[j].y = (1 - t) * v[j].y + t * v[j + 1].y;
        }
    return v[0];
}

Point2Struct GCurveGenerator::ComputeLeftTangent(Point2Struct* points, int32_t index)
{
    // Unit direction from the first point toward the second; the right tangent below points from
    // the last point back toward its neighbour, so both point into the run.
    Point2Struct tangent = V2SubII(points[index + 1], points[index]);
    return *V2Normalize(&tangent);
}

Point2Struct GCurveGenerator::ComputeRightTangent(Point2Struct* points, int32_t index)
{
    Point2Struct tangent = V2SubII(points[index - 1], points[index]);
    return *V2Normalize(&tangent);
}

Point2Struct GCurveGenerator::ComputeCenterTangent(Point2Struct* points, int32_t index)
{
    // Both differences point from a later point toward an earlier one, so the averaged tangent
    // points backward along the path; it ends the left run of a split and, negated, starts the
    // right one. Index needs a neighbour on each side.
    const Point2Struct back = V2SubII(points[index - 1], points[index]);
    const Point2Struct ahead = V2SubII(points[index], points[index + 1]);
    Point2Struct tangent{(back.x + ahead.x) / 2, (back.y + ahead.y) / 2};
    return *V2Normalize(&tangent);
}

std::vector<double> GCurveGenerator::ChordLengthParameterize(Point2Struct* points, int32_t first, int32_t last)
{
    // Cumulative chord length scaled to [0, 1]: points (0, 0), (3, 4), (3, 10) give 0, 5/11, 1. A
    // run whose points all coincide divides 0 by 0 and gets non-finite parameters.
    std::vector<double> u(size_t(last - first + 1), 0.0);
    for (int32_t i = first + 1; i <= last; ++i)
        u[size_t(i - first)] = u[size_t(i - first - 1)] + V2DistanceBetween2Points(points[i], points[i - 1]);
    const double total = u.back();
    for (double& v : u)
        v /= total;
    return u;
}

GCurveGenerator::Bezier GCurveGenerator::GenerateBezier(Point2Struct* points, int32_t first, int32_t last,
                                                        const std::vector<double>& u, Point2Struct tangent1,
                                                        Point2Struct tangent2) const
{
    const Point2Struct p0 = points[first];
    const Point2Struct p3 = points[last];
    double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
    // Least squares for the two tangent lengths: the curve is p0(B0 + B1) + p3(B2 + B3) + alphaL
    // t1 B1 + alphaR t2 B2, and the sums build the normal equations [c00 c01; c01 c11] [alphaL;
    // alphaR] = [x0; x1].
    for (int32_t i = 0; i <= last - first; ++i) {
        const double t = u[size_t(i)];
        Point2Struct a0 = tangent1;
        Point2Struct a1 = tangent2;
        V2Scale(&a0, B1(t));
        V2Scale(&a1, B2(t));
        const Point2Struct onCurve = V2AddII(V2AddII(V2ScaleIII(p0, B0(t)), V2ScaleIII(p0, B1(t))),
                                             V2AddII(V2ScaleIII(p3, B2(t)), V2ScaleIII(p3, B3(t))));
        const Point2Struct tmp = V2SubII(points[first + i], onCurve);
        c00 += V2Dot(a0, a0);
        c01 += V2Dot(a0, a1);
        c11 += V2Dot(a1, a1);
        x0 += V2Dot(a0, tmp);
        x1 += V2Dot(a1, tmp);
    }
    // A singular system gets a determinant scaled down from c00 c11 before Cramer's rule solves
    // it.
    double det = c00 * c11 - c01 * c01;
    if (det == 0)
        det = c00 * c11 * 1e-11;
    double alphaL = (x0 * c11 - c01 * x1) / det;
    double alphaR = (c00 * x1 - x0 * c01) / det;
    // A negative length would put a control point behind its end against the tangent, so both fall
    // back to a third of the chord: ends (0, 0) and (3, 0) give 1.
    if (alphaL < 0 || alphaR < 0)
        alphaL = alphaR = V2DistanceBetween2Points(p3, p0) / 3;
    Point2Struct l = tangent1;
    Point2Struct r = tangent2;
    return Bezier{p0, V2AddII(p0, *V2Scale(&l, alphaL)), V2AddII(p3, *V2Scale(&r, alphaR)), p3};
}

double GCurveGenerator::ComputeMaxError(Point2Struct* points, int32_t first, int32_t last, const Bezier& bezier,
                                        const std::vector<double>& u, int32_t* splitIndex)
{
    // Without a finite distance the run's middle splits it: an end would
    // hand the same run down again.
    *splitIndex = (first + last + 1) / 2;
    // Errors are squared distances at the inner points only; ties go to the later point, and a run
    // of two points has no inner point and returns 0.
    double maxDistance = 0;
    bool finite = last - first < 2;
    for (int32_t i = first + 1; i < last; ++i) {
        const Point2Struct p = BezierII(3, bezier.data(), u[size_t(i - first)]);
        const double d = V2SquaredLength(V2SubII(p, points[i]));
        if (std::isfinite(d) && d >= maxDistance) {
            maxDistance = d;
            *splitIndex = i;
            finite = true;
        }
    }
    return finite ? maxDistance : HUGE_VAL;
}

std::vector<double> GCurveGenerator::Reparameterize(Point2Struct* points, int32_t first, int32_t last,
                                                    const std::vector<double>& u, const Bezier& bezier)
{
    std::vector<double> next(u.size());
    for (int32_t i = first; i <= last; ++i)
        next[size_t(i - first)] = NewtonRaphsonRootFind(bezier, points[i], u[size_t(i - first)]);
    return next;
}

double GCurveGenerator::NewtonRaphsonRootFind(const Bezier& q, Point2Struct p, double u)
{
    // q1 holds the control points of the first derivative (3 times the control differences), q2
    // those of the second (2 times q1's differences).
    Point2Struct q1[3];
    Point2Struct q2[2];
    for (int32_t i = 0; i < 3; ++i)
        q1[i] = V2ScaleIII(V2SubII(q[size_t(i + 1)], q[size_t(i)]), 3);
    for (int32_t i = 0; i < 2; ++i)
        q2[i] = V2ScaleIII(V2SubII(q1[i + 1], q1[i]), 2);
    const Point2Struct qu = BezierII(3, q.data(), u);
    const Point2Struct q1u = BezierII(2, q1, u);
    const Point2Struct q2u = BezierII(1, q2, u);
    const Point2Struct diff = V2SubII(qu, p);
    // One Newton step on f(u) = (Q(u) - p) . Q'(u), whose root is the parameter nearest p: u - f /
    // f' with f' = |Q'|^2 + (Q - p) . Q''.
    const double numerator = V2Dot(diff, q1u);
    const double denominator = V2SquaredLength(q1u) + V2Dot(diff, q2u);
    return u - numerator / denominator;
}

void GCurveGenerator::DrawBezierCurve(int32_t, const Bezier& bezier)
{
    // The degree is ignored; the curve takes its ends first and then the two inner controls.
    mOutput->Append(GCubicBezierCurve(GPointBase<double>(bezier[0].x, bezier[0].y),
                                      GPointBase<double>(bezier[3].x, bezier[3].y),
                                      GPointBase<double>(bezier[1].x, bezier[1].y),
                                      GPointBase<double>(bezier[2].x, bezier[2].y)));
}

void GCurveGenerator::FitCurve(Point2Struct* points, int32_t count, double error)
{
    // Fewer than two points draw nothing; otherwise the whole run is fitted with its end tangents.
    if (count < 2)
        return;
    FitCubic(points, 0, count - 1, ComputeLeftTangent(points, 0), ComputeRightTangent(points, count - 1), error);
}

bool GCurveGenerator::FitOneRun(Point2Struct* points, int32_t first, int32_t last, Point2Struct tangent1,
                                Point2Struct tangent2, double error, int32_t& split)
{
    // maxError is a squared distance, accepted below error and refined only below error squared,
    // so refinement runs only when error exceeds 1: error 4 accepts below 4 and refines from 4 up
    // to below 16.
    const double iterationError = error * error;
    // Two points: the controls sit on the tangents a third of the chord from each end, with no
    // error test.
    if (last == first + 1) {
        const double dist = V2DistanceBetween2Points(points[last], points[first]) / 3;
        Point2Struct l = tangent1;
        Point2Struct r = tangent2;
        DrawBezierCurve(3, Bezier{points[first], V2AddII(points[first], *V2Scale(&l, dist)),
                                  V2AddII(points[last], *V2Scale(&r, dist)), points[last]});
        return true;
    }
    std::vector<double> u = ChordLengthParameterize(points, first, last);
    Bezier bezier = GenerateBezier(points, first, last, u, tangent1, tangent2);
    double maxError = ComputeMaxError(points, first, last, bezier, u, &split);
    if (maxError < error) {
        DrawBezierCurve(3, bezier);
        return true;
    }
    if (maxError < iterationError) {
        for (int32_t i = 0; i < mMaxIterations; ++i) {
            const std::vector<double> uPrime = Reparameterize(points, first, last, u, bezier);
            bezier = GenerateBezier(points, first, last, uPrime, tangent1, tangent2);
            maxError = ComputeMaxError(points, first, last, bezier, uPrime, &split);
            if (maxError < error) {
                DrawBezierCurve(3, bezier);
                return true;
            }
            u = uPrime;
        }
    }
    // False leaves split at the worst point of the last attempt, strictly inside the run, for
    // FitCubic to cut at.
    return false;
}

// The splitting keeps its order (the left half's segments first) through a
// work list instead of recursion: a run of a million samples could otherwise
// nest a million calls.
void GCurveGenerator::FitCubic(Point2Struct* points, int32_t first, int32_t last, Point2Struct tangent1,
                               Point2Struct tangent2, double error)
{
    struct Run {
        int32_t first;
        int32_t last;
        Point2Struct tangent1;
        Point2Struct tangent2;
    };
    std::vector<Run> pending{Run{first, last, tangent1, tangent2}};
    while (!pending.empty()) {
        const Run run = pending.back();
        pending.pop_back();
        int32_t split = 0;
        if (FitOneRun(points, run.first, run.last, run.tangent1, run.tangent2, error, split))
            continue;
        // The split point ends the left run and starts the right one; their tangents there are the
        // centre tangent and its negation, so both curves meet the joint along one line.
        const Point2Struct centre = ComputeCenterTangent(points, split);
        Point2Struct back = centre;
        V2Negate(&back);
        pending.push_back(Run{split, run.last, back, run.tangent2});
        pending.push_back(Run{run.first, split, run.tangent1, centre});
    }
}
