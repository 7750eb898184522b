#pragma once
#include <cstdint>

#include "GFunction.h"

// The PDF shading convention: either one function of n outputs or n
// functions of one output each, all taking the same input; the outputs are
// concatenated in table order. The range is the single function's, and none
// with several. Owns none of the functions. Over an empty table the adapter
// has no inputs, no outputs, an empty domain and no range.
class GShadingFunctionAdapter : public GFunction {
public:
    explicit GShadingFunctionAdapter(GTable<GFunction*>& functions);

    // The adapter's own table, for the caller to inspect or change.
    GTable<GFunction*>& GetFunctions() { return mFunctions; }

    void GetOutputValues(const GTable<double>& in, GTable<double>& out) const override;
    int32_t GetNumberOfInputValues() const override;
    int32_t GetNumberOfOutputValues() const override;
    int32_t GetNrDomainElements() const override { return 2 * GetNumberOfInputValues(); }
    int32_t GetNrRangeElements() const override { return 2 * GetNumberOfOutputValues(); }
    const GTable<double>& GetDomain() const override { return mDomain; }
    const GTable<double>* GetRange() const override { return mRange; }
    // Asked of the last function for its share: n - count + 1 outputs.
    bool CanSetNumberOfOutputValues(int32_t n) override;
    bool SetNumberOfOutputValues(int32_t n) override;

private:
    GTable<GFunction*> mFunctions;
    GTable<double> mDomain;
    const GTable<double>* mRange;
};
