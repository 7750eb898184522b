#pragma once
#include <cstdint>

#include "GMutexLocker.h"
#include "GSignalBase.h"
#include "GTable.h"
#include "GTableIterator.h"

template <class Msg>
class GReceiver;

// A signal carrying messages of type Msg. Delivery is synchronous, in
// subscription order, under the signal's lock; a receiver removed during a
// delivery is not called afterwards and one appended is called in the same
// delivery.
// Signals and receivers complete this: delayed receivers and the delayed queue.
template <class Msg>
class GSignal : public GSignalBase {
public:
    // The registered signal with this id, or a new one.
    static GSignal* GetOrCreateSignal(int32_t id)
    {
        GMutexLocker locker(GetStaticMutex());
        if (GSignalBase* existing = GetSignal(id))
            return static_cast<GSignal*>(existing);
        return new GSignal(id);
    }

    void Send(const Msg& message)
    {
        GMutexLocker locker(mLock);
        GTableIterator it(mReceivers);
        while (it.Next())
            mReceivers[it.GetIndex()]->Receive(mID, message);
    }
    void AddReceiver(GReceiver<Msg>* receiver)
    {
        GMutexLocker locker(mLock);
        mReceivers.Append(receiver);
    }
    void RemoveReceiver(GReceiver<Msg>* receiver)
    {
        GMutexLocker locker(mLock);
        mReceivers.Remove(receiver);
    }

protected:
    explicit GSignal(int32_t id) : GSignalBase(id) { RegisterSignal(this); }

    GTable<GReceiver<Msg>*> mReceivers;
};

#include "GReceiver.h"
