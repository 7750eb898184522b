/*
 * Chains two functions: the first's outputs become the second's inputs.
 */
#include "GFunctionPair.h"

void GFunctionPair::GetOutputValues(const GTable<double>& in, GTable<double>& out) const
{
    GTable<double> between;
    mFirst->GetOutputValues(in, between);
    mSecond->GetOutputValues(between, out);
}
