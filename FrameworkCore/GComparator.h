#pragma once
#include <cstdint>

#include "GComparatorBase.h"

// A comparison operator applied exactly. Rectangles of element type T take
// comparators of this type (or derived ones, such as the tolerance
// comparator for double) for their comparator forms of Contains and
// Intersects. A comparison involving a NaN is true only for cNotEqual.
template <class T>
class GComparator : public GComparatorBase {
public:
    explicit GComparator(Operator op) : mOperator(op) {}
    explicit GComparator(int32_t op) : mOperator(op) {}
    GComparator(const GComparator&) = default;
    GComparator& operator=(const GComparator&) = default;
    ~GComparator() override = default;

    void SetOperator(int32_t op) { mOperator = op; }
    Operator GetOperator() const { return Operator(mOperator); }
    operator int32_t&() { return mOperator; }
    operator const int32_t&() const { return mOperator; }

    virtual bool Compare(T lhs, T rhs) const;

private:
    int32_t mOperator;
};

template <class T>
bool GComparator<T>::Compare(T lhs, T rhs) const
{
    switch (mOperator) {
    case cLess:
        return lhs < rhs;
    case cLessOrEqual:
        return lhs <= rhs;
    case cEqual:
        return lhs == rhs;
    case cNotEqual:
        return lhs != rhs;
    case cGreaterOrEqual:
        return lhs >= rhs;
    case cGreater:
        return lhs > rhs;
    default:
        return false;
    }
}
