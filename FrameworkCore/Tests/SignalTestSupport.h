#pragma once
// Helpers of the signal tests: access to a signal's protected state, a
// receiver that records what it is told, and a one-way gate between threads.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "GConsolidatedReceiver.h"
#include "GReceiver.h"
#include "GSignal.h"

struct SignalProbe : GSignalBase {
    static bool Exists(int32_t id) { return GetSignal(id) != nullptr; }
    static bool IsPending(GSignalBase& signal) { return signal.*(&SignalProbe::mConsolidatePending); }
    // Whether the calling thread can take the signal's lock at once.
    static bool CanLock(GSignalBase& signal)
    {
        GMutexBase<PWin32MutexImp>& lock = signal.*(&SignalProbe::mLock);
        if (!lock.TryToLock())
            return false;
        lock.Unlock();
        return true;
    }
};

// What receivers were told, in order: a name, with "@id" for ids other than
// the one a test watches.
using CallLog = std::vector<std::string>;

// A receiver that logs each message and then runs a hook (which may delete
// the receiver: nothing after the hook touches it).
template <class Msg>
class LoggingReceiver : public GReceiver<Msg> {
public:
    using Hook = std::function<void(LoggingReceiver&, int32_t, const Msg&)>;

    LoggingReceiver(std::string name, CallLog& log, int32_t watchedID = 0)
        : mName(std::move(name)), mLog(log), mWatchedID(watchedID)
    {
    }

    using GReceiver<Msg>::Subscribe;
    using GReceiver<Msg>::UnSubscribe;
    using GReceiver<Msg>::SubscribeDelayed;
    using GReceiver<Msg>::UnSubscribeDelayed;

    const std::string& Name() const { return mName; }
    Hook mHook;

private:
    void Receive(int32_t id, const Msg& message) override
    {
        mLog.push_back(id == mWatchedID ? mName : mName + "@" + std::to_string(id));
        if (mHook) {
            Hook hook = mHook;  // the hook may delete this receiver
            hook(*this, id, message);
        }
    }

    std::string mName;
    CallLog& mLog;
    int32_t mWatchedID;
};

class LoggingConsolidatedReceiver : public GConsolidatedReceiver {
public:
    LoggingConsolidatedReceiver(std::string name, CallLog& log) : mName(std::move(name)), mLog(&log) {}

    using GConsolidatedReceiver::SubscribeConsolidated;
    using GConsolidatedReceiver::UnSubscribeConsolidated;

    std::function<void()> mHook;

private:
    void ReceiveConsolidated() override
    {
        mLog->push_back(mName);
        if (mHook) {
            std::function<void()> hook = mHook;
            hook();
        }
    }

    std::string mName;
    CallLog* mLog;
};

// Opened once by one thread; waited for by others.
class Gate {
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mChanged.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [this] { return mOpen; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mOpen = false;
};
