/*
 * Maps each comparison operator to its negation, such as cLess to cGreaterOrEqual, and returns any
 * other value unchanged.
 */
#include "GComparatorBase.h"

GComparatorBase::Operator GComparatorBase::InvertOperator(Operator op)
{
    switch (op) {
    case cLess:
        return cGreaterOrEqual;
    case cGreaterOrEqual:
        return cLess;
    case cLessOrEqual:
        return cGreater;
    case cGreater:
        return cLessOrEqual;
    case cEqual:
        return cNotEqual;
    case cNotEqual:
        return cEqual;
    }
    return op;
}
