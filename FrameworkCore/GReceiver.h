#pragma once
#include <cstdint>

#include "GMutexBase.h"
#include "GMutexLocker.h"
#include "GTable.h"
#include "PWin32MutexImp.h"

template <class Msg>
class GSignal;

// Receives the messages of the signals it subscribed to; its destructor
// removes it from all of them.
template <class Msg>
class GReceiver {
public:
    GReceiver() = default;
    virtual ~GReceiver();
    GReceiver(const GReceiver&) = delete;
    GReceiver& operator=(const GReceiver&) = delete;

    virtual void Receive(int32_t id, const Msg& message) = 0;
    bool IsSubscribed(int32_t id)
    {
        GMutexLocker locker(mLock);
        return mIDs.Find(id) >= 0;
    }

protected:
    virtual void Subscribe(int32_t id);
    virtual void UnSubscribe(int32_t id);

private:
    GMutexBase<PWin32MutexImp> mLock;
    GTable<int32_t> mIDs;
};

#include "GSignal.h"

template <class Msg>
GReceiver<Msg>::~GReceiver()
{
    GMutexLocker locker(mLock);
    for (int32_t i = 0; i < mIDs.GetCount(); ++i)
        GSignal<Msg>::GetOrCreateSignal(mIDs[i])->RemoveReceiver(this);
    mIDs.RemoveAll();
}

template <class Msg>
void GReceiver<Msg>::Subscribe(int32_t id)
{
    GMutexLocker locker(mLock);
    mIDs.Append(id);
    GSignal<Msg>::GetOrCreateSignal(id)->AddReceiver(this);
}

template <class Msg>
void GReceiver<Msg>::UnSubscribe(int32_t id)
{
    GMutexLocker locker(mLock);
    mIDs.Remove(id);
    GSignal<Msg>::GetOrCreateSignal(id)->RemoveReceiver(this);
}
