/*
 * Records each signal this receiver subscribed to as a consolidated receiver, so the destructor
 * can unsubscribe from every one that is still alive.
 */
#include "GConsolidatedReceiver.h"

#include "GSignalBase.h"

GConsolidatedReceiver::~GConsolidatedReceiver()
{
    GSignalBase::ForgetConsolidatedReceiver(this);
    for (int32_t i = 0; i < mSignals.GetCount(); ++i)
        if (GSignalBase::IsAlive(mSignals[i]))
            mSignals[i]->UnSubscribeConsolidated(this);
}

void GConsolidatedReceiver::SubscribeConsolidated(GSignalBase& signal)
{
    mSignals.Append(&signal);
    // The signal is recorded first and removed again if subscribing throws, which keeps mSignals
    // in step with the real subscriptions.
    try {
        signal.SubscribeConsolidated(this);
    } catch (...) {
        mSignals.RemoveAt(mSignals.GetCount() - 1);
        throw;
    }
}

void GConsolidatedReceiver::UnSubscribeConsolidated(GSignalBase& signal)
{
    mSignals.Remove(&signal);
    signal.UnSubscribeConsolidated(this);
}
