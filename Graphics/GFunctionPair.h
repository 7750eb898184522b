/*
 * Presents two functions as one: inputs and domain come from the first, outputs and range from the
 * second, and GetOutputValues evaluates f2(f1(x)). Both are held as plain pointers it does not
 * own, so they must outlive the pair.
 */
#pragma once
#include <cstdint>

#include "GFunction.h"

// f2(f1(x)): the first function's inputs and domain, the second one's
// outputs and range. Owns neither function.
class GFunctionPair : public GFunction {
public:
    GFunctionPair(const GFunction* first, const GFunction* second) : mFirst(first), mSecond(second) {}

    const GFunction* GetFunction1() const { return mFirst; }
    const GFunction* GetFunction2() const { return mSecond; }

    void GetOutputValues(const GTable<double>& in, GTable<double>& out) const override;
    // Each query forwards to one pointer and dereferences it without a null test.
    int32_t GetNumberOfInputValues() const override { return mFirst->GetNumberOfInputValues(); }
    int32_t GetNumberOfOutputValues() const override { return mSecond->GetNumberOfOutputValues(); }
    int32_t GetNrDomainElements() const override { return mFirst->GetNrDomainElements(); }
    int32_t GetNrRangeElements() const override { return mSecond->GetNrRangeElements(); }
    const GTable<double>& GetDomain() const override { return mFirst->GetDomain(); }
    const GTable<double>* GetRange() const override { return mSecond->GetRange(); }

private:
    const GFunction* mFirst;
    const GFunction* mSecond;
};
