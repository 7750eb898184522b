#pragma once
#include "GNonCopyable.h"

// The in-process lock over a platform implementation; with PWin32MutexImp it is
// a critical section, re-entrant for the thread that holds it.
template <class Imp>
class GMutexBase : private GNonCopyable {
public:
    GMutexBase() = default;
    ~GMutexBase() = default;

    void Lock() { mImp.Lock(); }
    void Unlock() { mImp.Unlock(); }
    bool TryToLock() { return mImp.TryToLock(); }

private:
    Imp mImp;
};
