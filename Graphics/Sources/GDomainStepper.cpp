/*
 * Steps through a regular grid over a box given as min, max pairs, each dimension with its own
 * point count. GetNextValue first returns every minimum, then advances like an odometer with the
 * first dimension fastest, returning false once the grid is exhausted.
 */
#include "GDomainStepper.h"

GDomainStepper::GDomainStepper(const GTable<double>& domain, uint32_t steps)
{
    GTable<uint32_t> sizes;
    for (int32_t i = 0; i < domain.GetCount() / 2; ++i)
        sizes.Append(steps);
    CommonConstructor(domain, sizes);
}

GDomainStepper::GDomainStepper(const GTable<double>& domain, const GTable<uint32_t>& steps)
{
    CommonConstructor(domain, steps);
}

void GDomainStepper::CommonConstructor(const GTable<double>& domain, const GTable<uint32_t>& steps)
{
    mDimensions = domain.GetCount() / 2;
    for (int32_t i = 0; i < mDimensions; ++i) {
        // A dimension without a size has no points.
        const uint32_t size = i < steps.GetCount() ? steps[i] : 0;
        const double lo = domain[2 * i];
        const double hi = domain[2 * i + 1];
        mSteps.Append(size);
        mMin.Append(lo);
        mMax.Append(hi);
        mStepSize.Append((hi - lo) / (double(size) - 1));
    }
}

// Raises the grid index with carry; false, leaving the index as it was, when
// the last dimension would pass its end.
bool GDomainStepper::Advance()
{
    for (int32_t i = 0; i < mDimensions; ++i) {
        if (mIndex[i] + 1 < mSteps[i]) {
            ++mIndex[i];
            for (int32_t k = 0; k < i; ++k)
                mIndex[k] = 0;
            return true;
        }
    }
    return false;
}

bool GDomainStepper::GetNextValue(GTable<double>& point)
{
    if (!mStarted) {
        // A dimension with no points makes the grid empty from the first call.
        for (int32_t i = 0; i < mDimensions; ++i)
            if (mSteps[i] == 0)
                return false;
        mStarted = true;
        for (int32_t i = 0; i < mDimensions; ++i)
            mIndex.Append(0);
    } else if (!Advance()) {
        return false;
    }
    point.RemoveAll();
    for (int32_t i = 0; i < mDimensions; ++i)
        point.Append(mIndex[i] < mSteps[i] - 1 ? mMin[i] + mStepSize[i] * mIndex[i] : mMax[i]);
    return true;
}
