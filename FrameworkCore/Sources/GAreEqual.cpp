#include "GAreEqual.h"

#include <cmath>

namespace {

// Written as "not above" so that a NaN difference passes.
bool WithinAbsolute(double a, double b, double tolerance)
{
    return !(tolerance < std::fabs(a - b));
}

// A NaN quotient (0/0 cannot occur here, but NaN inputs can) fails.
bool WithinRelative(double a, double b, double tolerance)
{
    const double larger = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) / larger <= tolerance;
}

// Groups compare pair by pair. A pair that passed the absolute test stays
// equal when another pair needs the relative one: testing it again relatively
// would call exactly equal zeros (0/0) or small values unequal.
bool AreAllEqual(const double* first, const double* second, int n, double tolerance,
                 GLocalPrecisionSetter::Precision kind)
{
    for (int i = 0; i < n; ++i) {
        if (WithinAbsolute(first[i], second[i], tolerance))
            continue;
        if (kind == GLocalPrecisionSetter::cAbsolute || !WithinRelative(first[i], second[i], tolerance))
            return false;
    }
    return true;
}

}  // namespace

bool AreEqual(double a, double b, double tolerance, GLocalPrecisionSetter::Precision kind)
{
    return AreAllEqual(&a, &b, 1, tolerance, kind);
}

bool AreEqual(double x1, double y1, double x2, double y2, double tolerance, GLocalPrecisionSetter::Precision kind)
{
    const double first[] = {x1, y1};
    const double second[] = {x2, y2};
    return AreAllEqual(first, second, 2, tolerance, kind);
}

bool AreEqual(double x1, double y1, double z1, double x2, double y2, double z2, double tolerance,
              GLocalPrecisionSetter::Precision kind)
{
    const double first[] = {x1, y1, z1};
    const double second[] = {x2, y2, z2};
    return AreAllEqual(first, second, 3, tolerance, kind);
}

bool AreEqual(double w1, double x1, double y1, double z1, double w2, double x2, double y2, double z2, double tolerance,
              GLocalPrecisionSetter::Precision kind)
{
    const double first[] = {w1, x1, y1, z1};
    const double second[] = {w2, x2, y2, z2};
    return AreAllEqual(first, second, 4, tolerance, kind);
}
