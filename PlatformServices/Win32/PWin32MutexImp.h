#pragma once
#include <windows.h>

// The Windows side of GMutexBase: a critical section, re-entrant for the thread
// that holds it.
class PWin32MutexImp {
public:
    PWin32MutexImp() { InitializeCriticalSection(&mSection); }
    ~PWin32MutexImp() { DeleteCriticalSection(&mSection); }
    PWin32MutexImp(const PWin32MutexImp&) = delete;
    PWin32MutexImp& operator=(const PWin32MutexImp&) = delete;

    void Lock() { EnterCriticalSection(&mSection); }
    void Unlock() { LeaveCriticalSection(&mSection); }
    bool TryToLock() { return TryEnterCriticalSection(&mSection) != FALSE; }

private:
    CRITICAL_SECTION mSection;
};
