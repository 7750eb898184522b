#pragma once
#include <cstdint>

#include "GMutexBase.h"
#include "GTable.h"
#include "PWin32MutexImp.h"

class GConsolidatedReceiver;
class GDelayedMessageBase;

// A signal known by its numeric id. Signals are made on first use by
// GSignal<Msg>::GetOrCreateSignal and owned by a process-wide registry until
// Finalize. The base holds what does not depend on the message type: the id,
// the signal's lock, and the consolidated receivers, which are told once per
// run of SendDelayedSignals that the signal fired since the last run.
//
// Threads
// - Any thread may send (GSignal<Msg>::Send), look signals up, subscribe and
//   unsubscribe receivers, and run SendDelayedSignals. Receivers are called on
//   the sending thread. Signal 102 (out of memory) comes from whichever thread
//   ran out of memory, often with the allocator's lock held: its receivers
//   must not wait for other threads.
// - Initialize and Finalize belong to the core layer's start and shut-down,
//   while no other thread uses signals and no delivery is under way.
// - A receiver is destroyed only while no other thread can deliver to it (its
//   derived part is gone before the base unsubscribes it). A consolidated
//   receiver has no lock: one thread subscribes it, destroys it and runs
//   SendDelayedSignals.
//
// Locks, all re-entrant for the holding thread, taken in one order:
//   signal lock  ->  receiver lock
//   signal lock  ->  registry lock
// The receiver lock and the registry lock are innermost: nothing is called and
// no other lock of the signals is taken while they are held (only memory is
// allocated). A signal's lock is held while its receivers run; everything a
// receiver does (send, subscribe, queue, look up) therefore nests inside it.
// SendDelayedSignals holds the registry lock only to take the queue and to
// copy the list of consolidated signals, never while receivers run, so one
// thread may run it while others send. A receiver that sends or subscribes on
// another id nests that signal's lock inside its own: two threads doing so in
// opposite directions wait for each other.
class GSignalBase {
public:
    virtual ~GSignalBase();
    GSignalBase(const GSignalBase&) = delete;
    GSignalBase& operator=(const GSignalBase&) = delete;

    int32_t GetID() const { return mID; }

    // Creates an empty delayed queue when there is none (core-layer start).
    static void Initialize();
    // Deletes every queued delayed message undelivered, then the queue, and
    // every registered signal (core-layer shut-down). Receivers keep their ids
    // and later meet new, empty signals.
    static void Finalize();
    // Delivers the queued delayed messages, oldest first; messages queued by
    // these deliveries wait for the next run. Then tells every consolidated
    // receiver whose signals fired since the last run, once each. An exception
    // of a receiver passes on; when a delivery throws, the rest of the taken
    // messages are dropped and the consolidated receivers wait for a later run.
    static void SendDelayedSignals();

    void SubscribeConsolidated(GConsolidatedReceiver* receiver);
    void UnSubscribeConsolidated(GConsolidatedReceiver* receiver);

protected:
    explicit GSignalBase(int32_t id);

    // The registry lock (sStaticMutex).
    static GMutexBase<PWin32MutexImp>& GetStaticMutex();
    static GSignalBase* GetSignal(int32_t id);
    // Enters the signal under its id, replacing an entry with the same id.
    static void RegisterSignal(GSignalBase* signal);
    // Takes ownership; after Finalize there is no queue and the message is
    // deleted at once.
    static void QueueDelayedSignal(GDelayedMessageBase* message);
    void MarkConsolidatePending();

    int32_t mID;
    GMutexBase<PWin32MutexImp> mLock;
    bool mConsolidatePending;
    GTable<GConsolidatedReceiver*> mConsolidatedReceivers;

private:
    friend class GConsolidatedReceiver;

    // The list of signals with consolidated receivers (sConsolidatedSignals).
    static void SubscribeConsolidated(GSignalBase* signal);
    static void UnSubscribeConsolidated(GSignalBase* signal);
    // Whether a signal still exists: consolidated receivers hold plain
    // pointers, which Finalize may have left dangling.
    static bool IsAlive(const GSignalBase* signal);
    // Takes a receiver that is going away out of the runs under way.
    static void ForgetConsolidatedReceiver(GConsolidatedReceiver* receiver);
    // Step 2 of a run: moves this signal's pending firing into the run's list.
    void TakeConsolidatePending(GTable<GConsolidatedReceiver*>& run);
};
