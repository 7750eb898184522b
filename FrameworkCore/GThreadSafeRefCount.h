#pragma once
#include <windows.h>

// Intrusive reference count changed with interlocked operations, so objects may
// be acquired and released on any thread. The count starts at 0; the Release
// whose decrement gives 0 deletes the object.
class GThreadSafeRefCount {
public:
    GThreadSafeRefCount() = default;
    GThreadSafeRefCount(const GThreadSafeRefCount&) : mCount(0) {}
    GThreadSafeRefCount& operator=(const GThreadSafeRefCount&) { return *this; }
    virtual ~GThreadSafeRefCount() = default;

    void Acquire() const { InterlockedIncrement(&mCount); }
    void Release() const
    {
        if (InterlockedDecrement(&mCount) == 0)
            delete this;
    }
    LONG GetRefCount() const { return mCount; }

private:
    mutable volatile LONG mCount = 0;
};
