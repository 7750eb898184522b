#pragma once
#include "GMutexBase.h"
#include "PWin32MutexImp.h"

// Holds a GMutexBase for a scope. ReleaseLock may end the hold early; the
// destructor then does not unlock a second time.
class GMutexLocker : private GNonCopyable {
public:
    explicit GMutexLocker(GMutexBase<PWin32MutexImp>& lock) : mLock(&lock), mLocked(false)
    {
        mLock->Lock();
        mLocked = true;
    }
    ~GMutexLocker() { ReleaseLock(); }

    void ReleaseLock()
    {
        if (mLocked) {
            mLock->Unlock();
            mLocked = false;
        }
    }

private:
    GMutexBase<PWin32MutexImp>* mLock;
    bool mLocked;
};
