#pragma once
#include "GTable.h"

class GSignalBase;

// Told once per run of GSignalBase::SendDelayedSignals that one or more of its
// signals fired since the last run, whatever their message types.
//
// It has no lock: one thread subscribes it, destroys it and runs
// SendDelayedSignals. Destroyed during a run, it is not called any more in
// that run. It may outlive its signals (GSignalBase::Finalize).
class GConsolidatedReceiver {
public:
    GConsolidatedReceiver() = default;
    // A copy takes the list of signals but is not subscribed to them.
    GConsolidatedReceiver(const GConsolidatedReceiver& other) : mSignals(other.mSignals) {}
    GConsolidatedReceiver& operator=(const GConsolidatedReceiver& other)
    {
        mSignals = other.mSignals;
        return *this;
    }
    virtual ~GConsolidatedReceiver();

    virtual void ReceiveConsolidated() = 0;

protected:
    virtual void SubscribeConsolidated(GSignalBase& signal);
    virtual void UnSubscribeConsolidated(GSignalBase& signal);

private:
    GTable<GSignalBase*> mSignals;  // not owned; a signal subscribed twice is in it twice
};
