#include "GDefaultProgressCenter.h"

#include "GAbortException.h"
#include "GProgressor.h"

void GDefaultProgressCenter::Start(double share)
{
    ThrowIfAborted();
    mStacks.GetTable().Append(Range(share, 0.0));
}

void GDefaultProgressCenter::Stop()
{
    GTable<Range>* stack = mStacks.FindTable();
    if (!stack || stack->GetCount() == 0)
        return;
    UpdateStackOnStop();
    if (mProgressor)
        mProgressor->SetValue(int32_t(GetTotalProgress() * double(mProgressor->GetMaximum())));
}

void GDefaultProgressCenter::UpdateStackOnStop()
{
    GTable<Range>* stack = mStacks.FindTable();
    if (!stack || stack->GetCount() == 0)
        return;
    const int32_t innermost = stack->GetCount() - 1;
    const double share = (*stack)[innermost].first;
    stack->RemoveAt(innermost);
    if (stack->GetCount() == 0) {
        mStacks.ReleaseTable();
        return;
    }
    double& done = (*stack)[innermost - 1].second;
    done += share;
    if (done > 1.0)
        done = 1.0;
}

double GDefaultProgressCenter::GetTotalProgress()
{
    const GTable<Range>* stack = mStacks.FindTable();
    if (!stack || stack->GetCount() == 0)
        return 1.0;
    double total = 0.0;
    for (int32_t i = stack->GetCount() - 1; i >= 0; --i)
        total = (total + (*stack)[i].second) * (*stack)[i].first;
    return total;
}

void GDefaultProgressCenter::ThrowIfAborted()
{
    if (!mAbort)
        return;
    mAbort = false;
    throw GAbortException();
}
