#pragma once
#include <windows.h>

#include "GNonCopyable.h"

// An unnamed, manually reset event: once set it lets every waiter through
// until it is reset. Set, Reset and Wait may be called from different
// threads. Not copyable: two owners would close one handle twice.
class PWin32EventImp : private GNonCopyable {
public:
    // Not signalled. Raises PWin32SystemException when no event can be made.
    PWin32EventImp();
    ~PWin32EventImp();

    // Raise PWin32SystemException when the system refuses.
    void Set();
    void Reset();
    // Waits at most seconds × 1000 ms, cut to whole milliseconds (negative or
    // NaN: not at all; beyond 49 days: just under the system's limit of
    // waiting for ever). True when the event is set, false on time-out;
    // raises PWin32SystemException when the wait fails.
    bool Wait(double seconds);

    // The milliseconds a wait of so many seconds takes.
    static DWORD Milliseconds(double seconds);

private:
    friend class PWin32EventImpTestAccess;

    HANDLE mEvent;
};
