/*
 * Presents several functions of the same inputs as one function whose outputs are theirs
 * concatenated in order. The domain comes from the first function, and a range only when there is
 * exactly one function.
 */
#include "GShadingFunctionAdapter.h"

GShadingFunctionAdapter::GShadingFunctionAdapter(GTable<GFunction*>& functions)
    : mFunctions(functions), mRange(nullptr)
{
    if (mFunctions.GetCount() > 0)
        mDomain = mFunctions[0]->GetDomain();
    if (mFunctions.GetCount() == 1)
        mRange = mFunctions[0]->GetRange();
}

void GShadingFunctionAdapter::GetOutputValues(const GTable<double>& in, GTable<double>& out) const
{
    out.RemoveAll();
    GTable<double> values;
    for (int32_t i = 0; i < mFunctions.GetCount(); ++i) {
        values.RemoveAll();
        mFunctions[i]->GetOutputValues(in, values);
        out.Append(values.GetData(), values.GetCount());
    }
}

int32_t GShadingFunctionAdapter::GetNumberOfInputValues() const
{
    return mFunctions.GetCount() > 0 ? mFunctions[0]->GetNumberOfInputValues() : 0;
}

int32_t GShadingFunctionAdapter::GetNumberOfOutputValues() const
{
    // A single function reports its own output count; several functions report one output each,
    // which is the count the adapter assumes for each of them.
    if (mFunctions.GetCount() == 1)
        return mFunctions[0]->GetNumberOfOutputValues();
    return mFunctions.GetCount();
}

bool GShadingFunctionAdapter::CanSetNumberOfOutputValues(int32_t n)
{
    const int32_t count = mFunctions.GetCount();
    if (count == 0)
        return false;
    // The last function absorbs the change while each of the others counts as one output, so with
    // three functions, n = 5 asks the last one for 3.
    return mFunctions[count - 1]->CanSetNumberOfOutputValues(n - count + 1);
}

bool GShadingFunctionAdapter::SetNumberOfOutputValues(int32_t n)
{
    if (!CanSetNumberOfOutputValues(n))
        return false;
    const int32_t count = mFunctions.GetCount();
    return mFunctions[count - 1]->SetNumberOfOutputValues(n - count + 1);
}
