#pragma once
#include <cstdint>

// Closed-form real roots of polynomials of degree one to four, segment and
// polygon tests, and the cubic Bezier helpers of the geometry code.
//
// The solvers return the number of roots written (a repeated root counts as
// often as it is written) or -1 when every x solves the equation. Roots go to
// the out-parameters in order; those beyond the count are left as they are.
// A zero leading coefficient hands the rest to the solver one degree lower
// with the same out-parameters; a zero constant writes the root 0 first and
// solves the polynomial divided by x into the following ones. Every test of a
// coefficient or discriminant against zero is exact.

int32_t SolveFirstDegreeFunction(double a, double b, double& x);
int32_t SolveSecondDegreeFunction(double a, double b, double c, double& x1, double& x2);
int32_t SolveThirdDegreeFunction(double a, double b, double c, double d, double& x1, double& x2, double& x3);
int32_t SolveFourthDegreeFunction(double a, double b, double c, double d, double e, double& x1, double& x2,
                                  double& x3, double& x4);

// Segment (x1, y1)-(x2, y2) against segment (x3, y3)-(x4, y4): 0 when they
// cross (ends included), 1 when the lines cross outside a segment, 2 for
// parallel lines, 3 for one line. With 0 and 1 (x, y) is the crossing of the
// lines; with 2 and 3 it is not written.
int32_t GetLineSegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                   double y4, double& x, double& y);

// Non-zero winding test against the closed polygon of count (x, y) pairs.
bool IsPointInPoly(double x, double y, double* points, int32_t count);

// True when a segment of the open polyline of count (x, y) pairs has a point
// inside or on the rectangle (the closing edge is not tested).
bool IsRectOnPolyEdge(const double* points, int32_t count, double minX, double minY, double maxX, double maxY);

// One coordinate of a cubic Bezier segment at t.
double CalcBezValue(double t, double p0, double p1, double p2, double p3);
// The derivative of a cubic Bezier segment at t.
void CalcBezierDeriv(double t, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                     double y3, double& dx, double& dy);
// The exact bounding box of a cubic Bezier segment: its ends and the points
// where the derivative of a coordinate vanishes.
void CalcBezierBBox(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                    double& minX, double& minY, double& maxX, double& maxY);
