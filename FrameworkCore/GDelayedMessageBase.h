#pragma once

// A message waiting in the delayed queue for GSignalBase::SendDelayedSignals.
class GDelayedMessageBase {
public:
    GDelayedMessageBase() = default;
    virtual ~GDelayedMessageBase() = default;
    GDelayedMessageBase(const GDelayedMessageBase&) = delete;
    GDelayedMessageBase& operator=(const GDelayedMessageBase&) = delete;

    // Hands the message to the delayed receivers of its signal.
    virtual void Deliver() = 0;
};
