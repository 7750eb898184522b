/*
 * Compares two doubles with an operator from GetOperator, treating differences up to mTolerance as
 * equality.
 */
#include "GToleranceComparator.h"

#include <cmath>

bool GToleranceComparator::Compare(double lhs, double rhs) const
{
    switch (GetOperator()) {
    case cEqual:
        return std::fabs(lhs - rhs) <= mTolerance;
    case cNotEqual:
        return std::fabs(lhs - rhs) > mTolerance;
    case cLess:
        // Each case is the negation of its partner: with tolerance 0.1, 1.0 < 1.05 is false and
        // 1.0 >= 1.05 is true.
        return lhs < rhs - mTolerance;
    case cGreaterOrEqual:
        return lhs >= rhs - mTolerance;
    case cLessOrEqual:
        return lhs <= rhs + mTolerance;
    case cGreater:
        return lhs > rhs + mTolerance;
    }
    return false;
}
