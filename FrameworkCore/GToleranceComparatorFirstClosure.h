#pragma once
#include <cstdint>

#include "GToleranceComparator.h"

// A tolerance comparison with its right-hand value bound: Compare(x) asks
// "x op value".
class GToleranceComparatorFirstClosure : public GComparatorBase {
public:
    GToleranceComparatorFirstClosure(Operator op, double value, double tolerance)
        : mComparator(op, tolerance), mValue(value)
    {
    }
    GToleranceComparatorFirstClosure(int32_t op, double value, double tolerance)
        : mComparator(op, tolerance), mValue(value)
    {
    }
    GToleranceComparatorFirstClosure(const GToleranceComparatorFirstClosure&) = default;
    GToleranceComparatorFirstClosure& operator=(const GToleranceComparatorFirstClosure&) = default;
    ~GToleranceComparatorFirstClosure() override = default;

    bool Compare(double x) const { return mComparator.Compare(x, mValue); }

private:
    GToleranceComparator mComparator;
    double mValue;
};
