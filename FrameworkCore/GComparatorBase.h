#pragma once
#include <cstdint>

// Root of the comparator objects that carry a comparison operator, so that
// rectangle tests can be made strict, inclusive or tolerant by the caller.
class GComparatorBase {
public:
    // Compare(lhs, rhs) asks "lhs op rhs". Any other value makes every
    // comparison false.
    enum Operator : int32_t {
        cLess = 1,
        cLessOrEqual = 2,
        cEqual = 3,
        cNotEqual = 4,
        cGreaterOrEqual = 5,
        cGreater = 6
    };

    virtual ~GComparatorBase() = default;

    // The logical negation (< and >=, <= and >, = and !=); any other value
    // comes back unchanged.
    static Operator InvertOperator(Operator op);
};
