#pragma once
// Named mutexes and waits. A mutex lives in <root>/kernel/ under its
// namespace ("Global\", "Session\<n>\", "Local\" or none for the caller's
// session, STANDIN_SESSION) and is shared by every process of the user; it is
// recursive per thread, and a thread or process that ends while holding it
// leaves it abandoned: the next waiter gets WAIT_ABANDONED and the ownership.
#include "wintypes.h"
#include "minwinbase.h"
#include "fileapi.h"

#ifndef STANDARD_RIGHTS_REQUIRED
#define STANDARD_RIGHTS_REQUIRED 0x000F0000L
#endif
#define MUTEX_MODIFY_STATE 0x0001
#define MUTEX_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | MUTEX_MODIFY_STATE)

#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_ABANDONED_0 WAIT_ABANDONED
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)

// The security attributes are accepted; every object is made owner-only.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
HANDLE OpenMutexA(DWORD access, BOOL inherit, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// Dispatched by the kind of the handle's object (StandInWaitable.h).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
