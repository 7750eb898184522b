#pragma once
#include "GLocalPrecisionSetter.h"

// Tolerant equality of reals. Two values are equal when their difference is
// not above the tolerance (so a NaN difference counts as equal); with a
// relative kind they are also equal when the difference divided by the
// larger magnitude is within the tolerance. Callers without a tolerance of
// their own pass GLocalPrecisionSetter::GetPrecision() and GetPrecisionType().
bool AreEqual(double a, double b, double tolerance, GLocalPrecisionSetter::Precision kind);

// The groups (x1, y1 ...) and (x2, y2 ...) compared value by value: equal
// when every pair is equal as above.
bool AreEqual(double x1, double y1, double x2, double y2, double tolerance, GLocalPrecisionSetter::Precision kind);
bool AreEqual(double x1, double y1, double z1, double x2, double y2, double z2, double tolerance,
              GLocalPrecisionSetter::Precision kind);
bool AreEqual(double w1, double x1, double y1, double z1, double w2, double x2, double y2, double z2, double tolerance,
              GLocalPrecisionSetter::Precision kind);
