/*
 * Gives the tests static access to GCurveGenerator's private fitting steps, spline solver and
 * chain lookup. Fit binds a local output table through mOutput for one FitCurve call and unbinds
 * it before returning. FirstFitError repeats only the first stage of a fit: chord-length
 * parameters, end tangents, GenerateBezier and ComputeMaxError. The other helpers forward their
 * arguments unchanged.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "GCurveGenerator.h"

// Reaches the generator's private routines for the tests.
class GCurveGeneratorTestAccess {
public:
    using P = GCurveGenerator::Point2Struct;

    // The generator is taken by value, so the caller's generator never receives a pointer to out.
    static GTable<GCubicBezierCurve> Fit(std::vector<P> points, double error, GCurveGenerator generator = GCurveGenerator())
    {
        GTable<GCubicBezierCurve> out;
        generator.mOutput = &out;
        generator.FitCurve(points.data(), int32_t(points.size()), error);
        // Cleared so that no pointer to the local table stays in the generator once out is
        // returned.
        generator.mOutput = nullptr;
        return out;
    }
    // The squared error of the first fit of the whole run, before any pass.
    static double FirstFitError(std::vector<P> points)
    {
        // Point indices are inclusive, from 0 to last.
        const int32_t last = int32_t(points.size()) - 1;
        GCurveGenerator generator;
        const std::vector<double> u = GCurveGenerator::ChordLengthParameterize(points.data(), 0, last);
        const auto bezier = generator.GenerateBezier(points.data(), 0, last, u,
                                                     GCurveGenerator::ComputeLeftTangent(points.data(), 0),
                                                     GCurveGenerator::ComputeRightTangent(points.data(), last));
        int32_t split = 0;
        // Only the error is returned; the split index written through the pointer is discarded.
        return GCurveGenerator::ComputeMaxError(points.data(), 0, last, bezier, u, &split);
    }
    static int32_t SplitIndex(std::vector<P> points, const std::vector<P>& bezier, const std::vector<double>& u)
    {
        // Starts at -1 so a call that never writes the index is visible to the test.
        int32_t split = -1;
        GCurveGenerator::ComputeMaxError(points.data(), 0, int32_t(points.size()) - 1,
                                         {bezier[0], bezier[1], bezier[2], bezier[3]}, u, &split);
        return split;
    }
    static void ComputeControlPoints(const GTable<double>& values, GTable<GPair<double, double>>& controls,
                                     const GTable<int32_t>& corners)
    {
        GCurveGenerator::ComputeControlPoints(values, controls, corners);
    }
    static void Spline(const GTable<GPointBase<double>>& nodes, GTable<GCubicBezierCurve>& curves,
                       const GTable<int32_t>& corners)
    {
        GCurveGenerator::InterpolateWithCubicBezierSpline(nodes, curves, corners);
    }
    static void Chain(const GTable<GCubicBezierCurve>& curves, GPointBase<double> point, int32_t& first,
                      int32_t& last, GTable<GPointBase<double>>& nodes)
    {
        GCurveGenerator::GetCurveSegmentContainingPoint(curves, point, first, last, nodes);
    }
    static int32_t MaximumIterations(const GCurveGenerator& g) { return g.mMaxIterations; }
    static bool HasOutput(const GCurveGenerator& g) { return g.mOutput != nullptr; }
};

