#pragma once
#include "GDelayedMessageBase.h"

template <class Msg>
class GSignal;

// A copy of a message sent on a signal with delayed receivers, kept until the
// next run of GSignalBase::SendDelayedSignals. The signal outlives it: Finalize
// deletes the queue before the signals.
template <class Msg>
class GDelayedMessage : public GDelayedMessageBase {
public:
    GDelayedMessage(GSignal<Msg>& signal, const Msg& message) : mMessage(message), mSignal(&signal) {}
    ~GDelayedMessage() override = default;

    void Deliver() override { mSignal->SendDelayed(mMessage); }

private:
    Msg mMessage;
    GSignal<Msg>* mSignal;
};
