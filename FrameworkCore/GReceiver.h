#pragma once
#include <cstdint>

#include "GMutexBase.h"
#include "GMutexLocker.h"
#include "GTable.h"
#include "PWin32MutexImp.h"

template <class Msg>
class GSignal;

// Receives the messages of the signals it subscribed to, on the sending
// thread, while the signal's lock is held. From inside Receive it may send,
// subscribe, unsubscribe and delete receivers, itself included (then it must
// not touch its members any more).
//
// Each id is recorded as often as it was subscribed; the destructor removes
// the receiver once per recorded id, so a receiver never outlives its
// subscriptions. The id table and the signal's tables change together under
// the signal's lock, with the receiver's lock inside it (see GSignalBase for
// the lock order). Subscribing with an id that carries another message type
// throws GSimpleException 40017 and changes nothing.
//
// Delayed subscriptions (SubscribeDelayed) get a copy of each message on the
// next run of GSignalBase::SendDelayedSignals instead of at once.
template <class Msg>
class GReceiver {
public:
    GReceiver() = default;
    // Destroy a receiver only while no other thread can deliver to it.
    virtual ~GReceiver();
    GReceiver(const GReceiver&) = delete;
    GReceiver& operator=(const GReceiver&) = delete;

    // id is the id of the signal the message was sent on.
    virtual void Receive(int32_t id, const Msg& message) = 0;

    bool IsSubscribed(int32_t id)
    {
        GMutexLocker locker(mLock);
        return mIDs.Find(id) >= 0;
    }

protected:
    // No duplicate check: subscribed twice, the receiver is called twice.
    virtual void Subscribe(int32_t id) { Attach(id, mIDs, false); }
    // Removes one subscription; an id never subscribed changes nothing (its
    // signal is made all the same).
    virtual void UnSubscribe(int32_t id) { Detach(id, mIDs, false); }

    void SubscribeDelayed(int32_t id) { Attach(id, mDelayedIDs, true); }
    void UnSubscribeDelayed(int32_t id) { Detach(id, mDelayedIDs, true); }

private:
    void Attach(int32_t id, GTable<int32_t>& ids, bool delayed);
    void Detach(int32_t id, GTable<int32_t>& ids, bool delayed);
    void DetachAll(GTable<int32_t>& ids, bool delayed);
    // Called with the signal's lock held.
    void RemoveFrom(GSignal<Msg>& signal, int32_t id, GTable<int32_t>& ids, bool delayed);

    GMutexBase<PWin32MutexImp> mLock;
    GTable<int32_t> mIDs;         // in subscription order
    GTable<int32_t> mDelayedIDs;  // in subscription order
};

#include "GSignal.h"

template <class Msg>
GReceiver<Msg>::~GReceiver()
{
    DetachAll(mIDs, false);
    DetachAll(mDelayedIDs, true);
}

template <class Msg>
void GReceiver<Msg>::Attach(int32_t id, GTable<int32_t>& ids, bool delayed)
{
    GSignal<Msg>& signal = *GSignal<Msg>::GetOrCreateSignal(id);
    GMutexLocker signalLocker(signal.mLock);
    GTable<GReceiver*>& receivers = delayed ? signal.mDelayedReceivers : signal.mReceivers;
    receivers.Append(this);
    try {
        GMutexLocker locker(mLock);
        ids.Append(id);
    } catch (...) {
        receivers.RemoveAt(receivers.GetCount() - 1);
        throw;
    }
}

template <class Msg>
void GReceiver<Msg>::Detach(int32_t id, GTable<int32_t>& ids, bool delayed)
{
    GSignal<Msg>& signal = *GSignal<Msg>::GetOrCreateSignal(id);
    GMutexLocker signalLocker(signal.mLock);
    RemoveFrom(signal, id, ids, delayed);
}

template <class Msg>
void GReceiver<Msg>::DetachAll(GTable<int32_t>& ids, bool delayed)
{
    // Id by id, first to last. After GSignalBase::Finalize a signal may be
    // gone: then there is nothing to leave, and no new signal is made here.
    for (;;) {
        int32_t id;
        {
            GMutexLocker locker(mLock);
            if (ids.GetCount() == 0)
                return;
            id = ids[0];
        }
        if (GSignal<Msg>* signal = GSignal<Msg>::FindSignal(id)) {
            GMutexLocker signalLocker(signal->mLock);
            RemoveFrom(*signal, id, ids, delayed);
        } else {
            GMutexLocker locker(mLock);
            ids.Remove(id);
        }
    }
}

template <class Msg>
void GReceiver<Msg>::RemoveFrom(GSignal<Msg>& signal, int32_t id, GTable<int32_t>& ids, bool delayed)
{
    {
        GMutexLocker locker(mLock);
        ids.Remove(id);
    }
    (delayed ? signal.mDelayedReceivers : signal.mReceivers).Remove(this);
}
