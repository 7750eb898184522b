#include "GSignalBase.h"

#include "GConsolidatedReceiver.h"
#include "GDelayedMessageBase.h"
#include "GDict.h"
#include "GDictIterator.h"
#include "GMutexLocker.h"
#include "GProcessLifetime.h"
#include "GTableIterator.h"

// The process-wide state is made on first use and never destroyed by a
// program: receivers may go away during the process's exit, after any
// namespace-scope object (an unloaded module gives it back after them, see
// GProcessLifetime). Everything here is guarded by the registry lock.
namespace {

// sSignals: id to signal, owning the signals.
GDict<int32_t, GSignalBase*>& Registry()
{
    static GDict<int32_t, GSignalBase*>* const registry = new GDict<int32_t, GSignalBase*>;
    return *registry;
}

// sDelayedSignals: owns the queued messages, oldest first; null after Finalize.
GTable<GDelayedMessageBase*>*& DelayedSignals()
{
    static GTable<GDelayedMessageBase*>* queue = new GTable<GDelayedMessageBase*>;
    return queue;
}

// sConsolidatedSignals: in the order in which they got their first
// consolidated receiver.
GTable<GSignalBase*>& ConsolidatedSignals()
{
    static GTable<GSignalBase*>* const signals = new GTable<GSignalBase*>;
    return *signals;
}

// Every signal that exists, registered or not.
GTable<GSignalBase*>& LiveSignals()
{
    static GTable<GSignalBase*>* const signals = new GTable<GSignalBase*>;
    return *signals;
}

// The receiver lists of the consolidated runs under way, innermost last.
GTable<GTable<GConsolidatedReceiver*>*>& ActiveRuns()
{
    static GTable<GTable<GConsolidatedReceiver*>*>* const runs =
        new GTable<GTable<GConsolidatedReceiver*>*>;
    return *runs;
}

// Deletes the messages a run took, and their table, however the run ends.
class TakenQueue {
public:
    explicit TakenQueue(GTable<GDelayedMessageBase*>* queue) : mQueue(queue) {}
    ~TakenQueue()
    {
        mQueue->DeleteAll();
        delete mQueue;
    }
    TakenQueue(const TakenQueue&) = delete;
    TakenQueue& operator=(const TakenQueue&) = delete;

    GTable<GDelayedMessageBase*>& Get() { return *mQueue; }

private:
    GTable<GDelayedMessageBase*>* mQueue;
};

// The receivers one run will call, visible to GConsolidatedReceiver's
// destructor for as long as the run lasts.
class ConsolidatedRun {
public:
    explicit ConsolidatedRun(GMutexBase<PWin32MutexImp>& registryLock) : mRegistryLock(registryLock)
    {
        GMutexLocker locker(mRegistryLock);
        ActiveRuns().Append(&mReceivers);
    }
    ~ConsolidatedRun()
    {
        GMutexLocker locker(mRegistryLock);
        ActiveRuns().Remove(&mReceivers);
    }
    ConsolidatedRun(const ConsolidatedRun&) = delete;
    ConsolidatedRun& operator=(const ConsolidatedRun&) = delete;

    GTable<GConsolidatedReceiver*>& Receivers() { return mReceivers; }

private:
    GMutexBase<PWin32MutexImp>& mRegistryLock;
    GTable<GConsolidatedReceiver*> mReceivers;
};

// A hold of a lock that can be given up and taken again.
class LockHold {
public:
    explicit LockHold(GMutexBase<PWin32MutexImp>& lock) : mLock(lock), mHeld(false) { Lock(); }
    ~LockHold()
    {
        if (mHeld)
            mLock.Unlock();
    }
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;

    void Lock()
    {
        mLock.Lock();
        mHeld = true;
    }
    void Unlock()
    {
        mHeld = false;
        mLock.Unlock();
    }

private:
    GMutexBase<PWin32MutexImp>& mLock;
    bool mHeld;
};

}  // namespace

GSignalBase::GSignalBase(int32_t id) : mID(id), mConsolidatePending(false)
{
    GMutexLocker locker(GetStaticMutex());
    LiveSignals().Append(this);
}

GSignalBase::~GSignalBase()
{
    // Finalize unregisters a signal before deleting it; a signal deleted any
    // other way leaves no dangling entry behind either.
    GMutexLocker locker(GetStaticMutex());
    LiveSignals().Remove(this);
    ConsolidatedSignals().Remove(this);
    GSignalBase** registered = Registry().Lookup(mID);
    if (registered && *registered == this)
        Registry().Remove(mID);
}

namespace {

// The end of an unloaded module: the signals still registered and the
// messages still queued, then the tables and their lock.
void ReleaseSignalState(void* lock)
{
    GSignalBase::Finalize();
    delete &Registry();
    delete &ConsolidatedSignals();
    delete &LiveSignals();
    delete &ActiveRuns();
    delete static_cast<GMutexBase<PWin32MutexImp>*>(lock);
}

GMutexBase<PWin32MutexImp>* MakeStaticMutex()
{
    auto* mutex = new GMutexBase<PWin32MutexImp>;
    GProcessLifetime::Add(mutex, &ReleaseSignalState);
    return mutex;
}

}  // namespace

GMutexBase<PWin32MutexImp>& GSignalBase::GetStaticMutex()
{
    static GMutexBase<PWin32MutexImp>* const mutex = MakeStaticMutex();
    return *mutex;
}

void GSignalBase::Initialize()
{
    GMutexLocker locker(GetStaticMutex());
    if (!DelayedSignals())
        DelayedSignals() = new GTable<GDelayedMessageBase*>;
}

void GSignalBase::Finalize()
{
    GMutexLocker locker(GetStaticMutex());
    if (GTable<GDelayedMessageBase*>* queue = DelayedSignals()) {
        DelayedSignals() = nullptr;
        queue->DeleteAll();
        delete queue;
    }
    ConsolidatedSignals().RemoveAll();
    // One signal at a time, each unregistered before it is deleted, so that no
    // iterator walks the registry while it changes.
    for (;;) {
        int32_t id;
        GSignalBase* signal;
        {
            GDictIterator<int32_t, GSignalBase*> it(Registry());
            if (!it.GetNext(id, signal))
                break;
        }
        Registry().Remove(id);
        delete signal;
    }
}

GSignalBase* GSignalBase::GetSignal(int32_t id)
{
    GMutexLocker locker(GetStaticMutex());
    GSignalBase** found = Registry().Lookup(id);
    return found ? *found : nullptr;
}

void GSignalBase::RegisterSignal(GSignalBase* signal)
{
    GMutexLocker locker(GetStaticMutex());
    Registry().Set(signal->GetID(), signal);
}

void GSignalBase::QueueDelayedSignal(GDelayedMessageBase* message)
{
    GMutexLocker locker(GetStaticMutex());
    if (GTable<GDelayedMessageBase*>* queue = DelayedSignals()) {
        try {
            queue->Append(message);
            return;
        } catch (...) {
            locker.ReleaseLock();
            delete message;
            throw;
        }
    }
    // No queue after Finalize: the message is dropped. Its destructor runs
    // outside the registry lock, like every other piece of foreign code.
    locker.ReleaseLock();
    delete message;
}

void GSignalBase::SendDelayedSignals()
{
    GMutexBase<PWin32MutexImp>& registryLock = GetStaticMutex();

    // 1. The delayed messages. The queue is swapped under the registry lock and
    // delivered outside it, so messages queued meanwhile wait for the next run.
    GTable<GDelayedMessageBase*>* taken = nullptr;
    {
        GMutexLocker locker(registryLock);
        if (DelayedSignals()) {
            GTable<GDelayedMessageBase*>* fresh = new GTable<GDelayedMessageBase*>;
            taken = DelayedSignals();
            DelayedSignals() = fresh;
        }
    }
    if (taken) {
        TakenQueue messages(taken);
        for (int32_t i = 0; i < messages.Get().GetCount(); ++i)
            messages.Get()[i]->Deliver();
    }

    // 2. The consolidated receivers of the signals that fired, each once.
    ConsolidatedRun run(registryLock);
    GTable<GSignalBase*> signals;
    {
        GMutexLocker locker(registryLock);
        signals = ConsolidatedSignals();
    }
    for (int32_t i = 0; i < signals.GetCount(); ++i)
        signals[i]->TakeConsolidatePending(run.Receivers());

    // 3. A receiver destroyed during the run leaves the list and is not called.
    // The list and its iterator are touched only under the registry lock, which
    // is given up while a receiver runs.
    LockHold registry(registryLock);
    GTableIterator it(run.Receivers());
    while (it.Next()) {
        GConsolidatedReceiver* receiver = run.Receivers()[it.GetIndex()];
        registry.Unlock();
        try {
            receiver->ReceiveConsolidated();
        } catch (...) {
            registry.Lock();  // the iterator detaches under the lock
            throw;
        }
        registry.Lock();
    }
}

void GSignalBase::SubscribeConsolidated(GConsolidatedReceiver* receiver)
{
    GMutexLocker locker(mLock);
    if (mConsolidatedReceivers.GetCount() == 0)
        SubscribeConsolidated(this);
    mConsolidatedReceivers.Append(receiver);
}

void GSignalBase::UnSubscribeConsolidated(GConsolidatedReceiver* receiver)
{
    GMutexLocker locker(mLock);
    mConsolidatedReceivers.Remove(receiver);
    if (mConsolidatedReceivers.GetCount() == 0)
        UnSubscribeConsolidated(this);
}

void GSignalBase::MarkConsolidatePending()
{
    GMutexLocker locker(mLock);
    if (mConsolidatedReceivers.GetCount() > 0)
        mConsolidatePending = true;
}

void GSignalBase::SubscribeConsolidated(GSignalBase* signal)
{
    GMutexLocker locker(GetStaticMutex());
    ConsolidatedSignals().AddUnique(signal);
}

void GSignalBase::UnSubscribeConsolidated(GSignalBase* signal)
{
    GMutexLocker locker(GetStaticMutex());
    ConsolidatedSignals().Remove(signal);
}

bool GSignalBase::IsAlive(const GSignalBase* signal)
{
    GMutexLocker locker(GetStaticMutex());
    return LiveSignals().Find(const_cast<GSignalBase*>(signal)) >= 0;
}

void GSignalBase::ForgetConsolidatedReceiver(GConsolidatedReceiver* receiver)
{
    GMutexLocker locker(GetStaticMutex());
    GTable<GTable<GConsolidatedReceiver*>*>& runs = ActiveRuns();
    for (int32_t i = 0; i < runs.GetCount(); ++i)
        runs[i]->Remove(receiver);
}

void GSignalBase::TakeConsolidatePending(GTable<GConsolidatedReceiver*>& run)
{
    GMutexLocker locker(mLock);
    if (!mConsolidatePending)
        return;
    GMutexLocker registry(GetStaticMutex());
    for (int32_t i = 0; i < mConsolidatedReceivers.GetCount(); ++i)
        run.AddUnique(mConsolidatedReceivers[i]);
    mConsolidatePending = false;
}
