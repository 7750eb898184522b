#pragma once
#include <cstdint>

#include "GTable.h"

// Walks the points of a regular grid over a domain of (minimum, maximum)
// pairs, the first dimension fastest. Each dimension's last point is its
// maximum exactly, and a dimension of one point has it at the maximum. A
// dimension of no points gives no point at all; a domain of no dimensions
// gives one empty point.
class GDomainStepper {
public:
    GDomainStepper(const GTable<double>& domain, uint32_t steps);
    GDomainStepper(const GTable<double>& domain, const GTable<uint32_t>& steps);

    // The next grid point, or false (point untouched) once every point has
    // been given.
    bool GetNextValue(GTable<double>& point);

private:
    void CommonConstructor(const GTable<double>& domain, const GTable<uint32_t>& steps);
    bool Advance();

    int32_t mDimensions = 0;
    GTable<uint32_t> mSteps;
    GTable<double> mMin;
    GTable<double> mMax;
    GTable<double> mStepSize;
    GTable<uint32_t> mIndex;
    bool mStarted = false;
};
