#pragma once
#include <cstdint>

#include "GComparator.h"

// A comparison of reals under an absolute tolerance t: values within t of
// each other count as equal for every operator, so lhs < rhs means
// lhs < rhs - t and lhs <= rhs means lhs <= rhs + t.
class GToleranceComparator : public GComparator<double> {
public:
    GToleranceComparator(Operator op, double tolerance) : GComparator<double>(op), mTolerance(tolerance) {}
    GToleranceComparator(int32_t op, double tolerance) : GComparator<double>(op), mTolerance(tolerance) {}
    GToleranceComparator(const GToleranceComparator&) = default;
    GToleranceComparator& operator=(const GToleranceComparator&) = default;
    ~GToleranceComparator() override = default;

    double GetTolerance() const { return mTolerance; }
    void SetTolerance(double tolerance) { mTolerance = tolerance; }

    bool Compare(double lhs, double rhs) const override;

private:
    double mTolerance;
};
