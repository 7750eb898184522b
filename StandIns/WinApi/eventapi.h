#pragma once
// Unnamed events, and waiting on any waitable handle: events, processes and
// the main threads of started processes.
#include "wintypes.h"
#include "minwinbase.h"
#include "fileapi.h"

#ifndef STANDARD_RIGHTS_REQUIRED
#define STANDARD_RIGHTS_REQUIRED 0x000F0000L
#endif
#define EVENT_MODIFY_STATE 0x0002
#define EVENT_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3)

#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_ABANDONED_0 WAIT_ABANDONED
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)

// Only unnamed events (a name fails with ERROR_CALL_NOT_IMPLEMENTED); the
// security attributes are accepted and ignored. A manual-reset event stays
// signalled until ResetEvent; an automatic one lets one waiter through and
// clears itself.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                    LPCWSTR name);
#define CreateEvent CreateEventW
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Dispatched by the kind of the handle's object (StandInWaitable.h). Time-outs
// run on the monotonic clock, so a change of the system time moves no wait.
// WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT (258) after the time-out,
// WAIT_FAILED with the last error set (6 for a handle that cannot be waited
// on, 5 for a process handle without SYNCHRONIZE).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
