/*
 * Mirrors a GBoolState into a GNState as 1 or 0. It observes the source and sets the target at
 * once on binding and again on each update. Set drops any old binding first, and a null source or
 * target leaves the adapter unbound.
 */
#include "GBool2NStateAdapter.h"

#include "GBoolState.h"

GBool2NStateAdapter::GBool2NStateAdapter(GBoolState* source, GNState* target)
    : mSource(nullptr), mTarget(nullptr)
{
    Set(source, target);
}

GBool2NStateAdapter::~GBool2NStateAdapter()
{
    Untie();
}

void GBool2NStateAdapter::Set(GBoolState* source, GNState* target)
{
    Untie();
    if (!source || !target)
        return;
    mSource = source;
    mSource->Attach(this, 0);
    mTarget = target;
    Update(mSource);
}

void GBool2NStateAdapter::Update(GSubject* subject)
{
    // Only updates from the bound source count.
    if (!mSource || subject != mSource)
        return;
    mTarget->Set(mSource->Get() ? 1 : 0);
}

void GBool2NStateAdapter::Untie()
{
    // A source destroyed first has detached this adapter already.
    if (mSource && IsObserving(mSource))
        mSource->Detach(this);
    mSource = nullptr;
    mTarget = nullptr;
}
