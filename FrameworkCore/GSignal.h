#pragma once
#include <cstdint>

#include "GDelayedMessage.h"
#include "GMutexLocker.h"
#include "GSignalBase.h"
#include "GSimpleException.h"
#include "GTable.h"
#include "GTableIterator.h"

template <class Msg>
class GReceiver;

// A signal carrying messages of type Msg (see GSignalBase for threads and
// locks). Delivery is synchronous, in subscription order, under the signal's
// lock, over a live iterator: a receiver removed during a delivery (by itself
// or another) is not called afterwards and does not make the next one miss
// the message; a receiver appended during a delivery is called in it.
// Delayed receivers get a copy of each message on the next run of
// GSignalBase::SendDelayedSignals.
//
// An id belongs to the message type of its first use. Asking for it with
// another type throws GSimpleException 40017, so that no receiver is ever
// handed a message of the wrong type.
template <class Msg>
class GSignal : public GSignalBase {
public:
    enum : int32_t { cWrongMessageType = 40017 };  // "Invalid value passed a parameter"

    ~GSignal() override = default;

    // The registered signal with this id, or a new one, found or made and
    // registered as one step under the registry lock.
    static GSignal* GetOrCreateSignal(int32_t id)
    {
        GMutexLocker locker(GetStaticMutex());
        if (GSignalBase* existing = GetSignal(id))
            return OfThisType(existing);
        return new GSignal(id);
    }

    // Calls every receiver; then queues a copy for the delayed receivers, if
    // any, and marks the consolidated receivers pending. An exception of a
    // receiver ends the delivery and reaches the sender: nothing is queued or
    // marked, and the lock is released.
    void Send(const Msg& message)
    {
        GMutexLocker locker(mLock);
        GTableIterator it(mReceivers);
        while (it.Next())
            mReceivers[it.GetIndex()]->Receive(mID, message);
        if (mDelayedReceivers.GetCount() > 0)
            QueueDelayedSignal(new GDelayedMessage<Msg>(*this, message));
        MarkConsolidatePending();
    }

    // Appends; a receiver added twice is called twice.
    void AddReceiver(GReceiver<Msg>* receiver)
    {
        GMutexLocker locker(mLock);
        mReceivers.Append(receiver);
    }
    // Removes one occurrence, the one under a running delivery first.
    void RemoveReceiver(GReceiver<Msg>* receiver)
    {
        GMutexLocker locker(mLock);
        mReceivers.Remove(receiver);
    }
    void AddDelayedReceiver(GReceiver<Msg>* receiver)
    {
        GMutexLocker locker(mLock);
        mDelayedReceivers.Append(receiver);
    }
    void RemoveDelayedReceiver(GReceiver<Msg>* receiver)
    {
        GMutexLocker locker(mLock);
        mDelayedReceivers.Remove(receiver);
    }

    // Calls every delayed receiver, as Send calls the receivers.
    virtual void SendDelayed(const Msg& message)
    {
        GMutexLocker locker(mLock);
        GTableIterator it(mDelayedReceivers);
        while (it.Next())
            mDelayedReceivers[it.GetIndex()]->Receive(mID, message);
    }

protected:
    explicit GSignal(int32_t id) : GSignalBase(id) { RegisterSignal(this); }

    GTable<GReceiver<Msg>*> mReceivers;         // not owned, in subscription order
    GTable<GReceiver<Msg>*> mDelayedReceivers;  // not owned

private:
    friend class GReceiver<Msg>;

    static GSignal* OfThisType(GSignalBase* signal)
    {
        GSignal* typed = dynamic_cast<GSignal*>(signal);
        if (!typed)
            throw GSimpleException(cWrongMessageType);
        return typed;
    }
    // The registered signal when it exists and carries Msg; creates nothing.
    static GSignal* FindSignal(int32_t id) { return dynamic_cast<GSignal*>(GetSignal(id)); }
};

#include "GReceiver.h"
