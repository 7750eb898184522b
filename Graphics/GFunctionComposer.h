#pragma once
#include <cstdint>

#include "GTable.h"

class GFunction;

// Tabulates f2(f1(x)) on a grid of steps points per input over f1's domain.
// Owns neither function.
class GFunctionComposer {
public:
    static const uint32_t cPrecision;

    GFunctionComposer(const GFunction* first, const GFunction* second, uint32_t steps)
        : mFirst(first), mSecond(second), mSteps(steps)
    {
    }

    // One output vector per grid point, the first input fastest; each
    // dimension's last point is its maximum.
    void GetInterpollatedValues(GTable<GTable<double>>& out) const;

private:
    const GFunction* mFirst;
    const GFunction* mSecond;
    uint32_t mSteps;
};
