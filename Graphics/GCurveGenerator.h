#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "GCubicBezierCurve.h"
#include "GPair.h"
#include "GPointBase.h"
#include "GTable.h"

class GFunction;
class GOutline;
class GSampledFunction;

// Turns the graph of a one-input function into a short table of cubic
// Bezier segments (a least-squares fit with Newton reparameterisation, split
// where the fit is not good enough, cut at jumps and at the limits of the
// function's range), writes such tables into outlines, edits their nodes
// while they stay the graph of a function, and turns them back into sampled
// functions. Tables hold segments in increasing x; segments that meet form a
// chain, and a jump starts a new chain at the same x.
class GCurveGenerator {
public:
    struct Point2Struct {
        double x;
        double y;
    };

    // samples: the sample count of SampleEqually and GetFunction; tolerance:
    // the fitting bound, a squared distance.
    explicit GCurveGenerator(uint32_t samples = 1000, double tolerance = 0.0001);

    uint32_t GetNumberOfSamples() const { return mSamples; }
    double GetTolerance() const { return mTolerance; }
    int32_t GetMaximumIterations() const { return mMaxIterations; }

    // Appends samples of the graph of f at equal chord lengths.
    void SampleEqually(const GFunction& f, GTable<GPointBase<double>>& points) const;
    // Appends the fitted segments of the graph of f; entries already in the
    // table stay as they are.
    void GetCurve(const GFunction& f, GTable<GCubicBezierCurve>& curves);
    // Appends the graph to an outline; true when the segments form a function.
    bool GetCurve(const GFunction& f, GOutline& outline);
    // Chains of functions of x that join in x.
    static bool IsFunction(const GTable<GCubicBezierCurve>& curves);
    // Moves a node to another place, keeping the table a function; false,
    // table unchanged, when that cannot be done.
    static bool MovePoint(GTable<GCubicBezierCurve>& curves, const GPointBase<double>& from,
                          const GPointBase<double>& to);
    // Removes a node, rebuilding its chain (chains meeting there merge).
    static bool RemovePoint(GTable<GCubicBezierCurve>& curves, const GPointBase<double>& point);
    // Samples the curves into f (domain and range from the ends).
    bool GetFunction(const GTable<GCubicBezierCurve>& curves, GSampledFunction& f) const;
    // The same for an open outline of moveto, lineto and Bezier nodes.
    bool GetFunction(const GOutline& outline, GSampledFunction& f) const;

private:
    friend class GCurveGeneratorTestAccess;
    using Bezier = std::array<Point2Struct, 4>;

    static void GetCurveSegmentContainingPoint(const GTable<GCubicBezierCurve>& curves, GPointBase<double> point,
                                               int32_t& first, int32_t& last, GTable<GPointBase<double>>& nodes);
    static void ComputeControlPoints(const GTable<double>& values, GTable<GPair<double, double>>& controls,
                                     const GTable<int32_t>& corners);
    static void InterpolateWithCubicBezierSpline(const GTable<GPointBase<double>>& nodes,
                                                 GTable<GCubicBezierCurve>& curves, const GTable<int32_t>& corners);
    static bool InterpolateWithCubicBezierSpline(const GTable<GPointBase<double>>& nodes,
                                                 GTable<GCubicBezierCurve>& curves);
    static bool MoveSingleSegment(GTable<GCubicBezierCurve>& curves, int32_t first, const GPointBase<double>& from,
                                  const GPointBase<double>& to);

    void FitRuns(Point2Struct* points, int32_t count, double lo, double hi, bool cut);
    void FitCurve(Point2Struct* points, int32_t count, double error);
    void FitCubic(Point2Struct* points, int32_t first, int32_t last, Point2Struct tangent1, Point2Struct tangent2,
                  double error);
    // Fits one run without splitting; false, with the split index and its
    // centre tangent, when the run must be split.
    bool FitOneRun(Point2Struct* points, int32_t first, int32_t last, Point2Struct tangent1, Point2Struct tangent2,
                   double error, int32_t& split);
    Bezier GenerateBezier(Point2Struct* points, int32_t first, int32_t last, const std::vector<double>& u,
                          Point2Struct tangent1, Point2Struct tangent2) const;
    static double ComputeMaxError(Point2Struct* points, int32_t first, int32_t last, const Bezier& bezier,
                                  const std::vector<double>& u, int32_t* splitIndex);
    static std::vector<double> Reparameterize(Point2Struct* points, int32_t first, int32_t last,
                                              const std::vector<double>& u, const Bezier& bezier);
    static double NewtonRaphsonRootFind(const Bezier& bezier, Point2Struct point, double u);
    static std::vector<double> ChordLengthParameterize(Point2Struct* points, int32_t first, int32_t last);
    static Point2Struct ComputeLeftTangent(Point2Struct* points, int32_t index);
    static Point2Struct ComputeRightTangent(Point2Struct* points, int32_t index);
    static Point2Struct ComputeCenterTangent(Point2Struct* points, int32_t index);
    static Point2Struct BezierII(int32_t degree, const Point2Struct* controls, double t);
    static double B0(double t);
    static double B1(double t);
    static double B2(double t);
    static double B3(double t);
    void DrawBezierCurve(int32_t degree, const Bezier& bezier);
    static double GetDistance(const GPointBase<double>& a, const GPointBase<double>& b);

    static double V2SquaredLength(Point2Struct a);
    static double V2Length(Point2Struct a);
    static double V2Dot(Point2Struct a, Point2Struct b);
    static double V2DistanceBetween2Points(Point2Struct a, Point2Struct b);
    static Point2Struct* V2Add(Point2Struct* a, Point2Struct* b, Point2Struct* c);
    static Point2Struct* V2Negate(Point2Struct* v);
    static Point2Struct* V2Normalize(Point2Struct* v);
    static Point2Struct* V2Scale(Point2Struct* v, double newLength);
    static Point2Struct V2AddII(Point2Struct a, Point2Struct b);
    static Point2Struct V2SubII(Point2Struct a, Point2Struct b);
    static Point2Struct V2ScaleIII(Point2Struct v, double s);

    GTable<GCubicBezierCurve>* mOutput;
    int32_t mMaxIterations;
    uint32_t mSamples;
    double mTolerance;
};
