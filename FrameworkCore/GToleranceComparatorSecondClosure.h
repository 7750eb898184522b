#pragma once
#include <cstdint>

#include "GToleranceComparator.h"

// A tolerance comparison with its left-hand value bound: Compare(x) asks
// "value op x".
class GToleranceComparatorSecondClosure : public GComparatorBase {
public:
    GToleranceComparatorSecondClosure(Operator op, double value, double tolerance)
        : mComparator(op, tolerance), mValue(value)
    {
    }
    GToleranceComparatorSecondClosure(int32_t op, double value, double tolerance)
        : mComparator(op, tolerance), mValue(value)
    {
    }
    GToleranceComparatorSecondClosure(const GToleranceComparatorSecondClosure&) = default;
    GToleranceComparatorSecondClosure& operator=(const GToleranceComparatorSecondClosure&) = default;
    ~GToleranceComparatorSecondClosure() override = default;

    bool Compare(double x) const { return mComparator.Compare(mValue, x); }

private:
    GToleranceComparator mComparator;
    double mValue;
};
