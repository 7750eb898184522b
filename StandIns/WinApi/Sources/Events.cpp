// Unnamed events: a flag under a mutex with a condition variable on the
// monotonic clock.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "StandInWaitable.h"

namespace {

// Keeps the Windows event rules: a manual-reset event stays signalled until Reset, while an
// auto-reset event is consumed by the one waiter that returns.
class EventObject final : public StandIn::WaitableObject {
public:
    EventObject(bool manualReset, bool signalled) : mManualReset(manualReset), mSignalled(signalled) {}

    void Set()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mSignalled = true;
        }
        // The notify runs after the lock is released. Manual-reset wakes every waiter because the
        // flag stays set for all of them. Auto-reset wakes one because the first waiter clears the
        // flag again.
        if (mManualReset)
            mChanged.notify_all();
        else
            mChanged.notify_one();
    }

    void Reset()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mSignalled = false;
    }

    DWORD Wait(DWORD milliseconds) override
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // The predicate covers spurious wakeups and a Set that came before the wait began, since
        // the flag is checked before blocking.
        const auto signalled = [this] { return mSignalled; };
        if (milliseconds == INFINITE) {
            mChanged.wait(lock, signalled);
        } else {
            // steady_clock waits on CLOCK_MONOTONIC.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
            // wait_until returns the predicate's value at the deadline, so a Set that races the
            // timeout still counts as signalled.
            if (!mChanged.wait_until(lock, deadline, signalled))
                return WAIT_TIMEOUT;
        }
        // The flag is cleared under the same lock that saw it set, so each Set of an auto-reset
        // event lets exactly one waiter return WAIT_OBJECT_0.
        if (!mManualReset)
            mSignalled = false;
        return WAIT_OBJECT_0;
    }

private:
    const bool mManualReset;
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mSignalled;
};

EventObject* LookupEvent(HANDLE event)
{
    StandIn::HandleObject* object = StandIn::LookupHandle(event);
    if (!object)
        return nullptr;
    // A handle that exists but names another kind of object is failed with ERROR_INVALID_HANDLE,
    // and the null from the cast is returned.
    auto* found = dynamic_cast<EventObject*>(object);
    if (!found)
        StandIn::Fail(ERROR_INVALID_HANDLE);
    return found;
}

}  // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    // Named events are not supported; the comma expression records the error and returns nullptr.
    if (name)
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), nullptr;
    return StandIn::RegisterHandle(new EventObject(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event)
{
    EventObject* object = LookupEvent(event);
    if (!object)
        return FALSE;
    object->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    EventObject* object = LookupEvent(event);
    if (!object)
        return FALSE;
    object->Reset();
    return TRUE;
}
