/*
 * Steps through the first function's domain in mSteps steps and passes each point through the
 * first function, then the second, appending each result to a cleared table.
 */
#include "GFunctionComposer.h"

#include "GDomainStepper.h"
#include "GFunction.h"

const uint32_t GFunctionComposer::cPrecision = 15;

void GFunctionComposer::GetInterpollatedValues(GTable<GTable<double>>& out) const
{
    out.RemoveAll();
    GDomainStepper stepper(mFirst->GetDomain(), mSteps);
    GTable<double> point;
    GTable<double> between;
    GTable<double> result;
    while (stepper.GetNextValue(point)) {
        mFirst->GetOutputValues(point, between);
        mSecond->GetOutputValues(between, result);
        out.Append(result);
    }
}
