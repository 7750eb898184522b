/*
 * Wraps a named kernel mutex shared between processes. The constructor opens the mutex named by
 * the prefix plus the id, or creates it. Lock, TryToLock and Unlock then wait on and release that
 * handle, and the destructor closes it. A failure raises the system's text for the last error, or
 * reports it in the destructor.
 */
#include "PWin32IPMutexImp.h"

#include <cstring>

#include "GString.h"
#include "PSystem.h"
#include "PWin32KernelErrors.h"

PWin32IPMutexImp::PWin32IPMutexImp(const GBuffer& id) : mHandle(nullptr)
{
    GBuffer name(GetMutexPrefix());
    name += id;
    // Opening comes first; a new mutex is created, not owned, only when none of that name exists.
    mHandle = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name);
    if (!mHandle)
        mHandle = CreateMutexA(nullptr, FALSE, name);
    if (!mHandle)
        PWin32KernelErrors::Raise(GetError());
}

PWin32IPMutexImp::~PWin32IPMutexImp()
{
    if (!CloseHandle(mHandle))
        PWin32KernelErrors::Report(GetError());
}

void PWin32IPMutexImp::Lock()
{
    const DWORD result = WaitForSingleObject(mHandle, INFINITE);
    // WAIT_ABANDONED still gives ownership: the previous owner ended while holding the mutex.
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED)
        PWin32KernelErrors::Raise(GetError());
}

bool PWin32IPMutexImp::TryToLock(int32_t seconds)
{
    // Kept below INFINITE, which would wait for ever.
    const int64_t milliseconds = seconds <= 0 ? 0 : int64_t(seconds) * 1000;
    // For example, 5 seconds waits 5000 milliseconds, and a value of 0 or less only tests the
    // mutex.
    const DWORD limit = DWORD(milliseconds < int64_t(INFINITE) ? milliseconds : int64_t(INFINITE) - 1);
    const DWORD result = WaitForSingleObject(mHandle, limit);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void PWin32IPMutexImp::Unlock()
{
    if (!ReleaseMutex(mHandle))
        PWin32KernelErrors::Raise(GetError());
}

const char* PWin32IPMutexImp::GetMutexPrefix()
{
    const int32_t code = PSystem::GetOSCode();
    // OS codes from Windows 2000 through one past XP64 get no prefix; all others use the global
    // namespace.
    return code >= PSystem::cOSWin2000 && code <= PSystem::cOSWinXP64 + 1 ? "" : "Global\\";
}

int32_t PWin32IPMutexImp::GetMaxIDSize()
{
    // The prefix's length is taken off, so the prefix plus the id fit in MAX_PATH.
    return MAX_PATH - int32_t(std::strlen(GetMutexPrefix()));
}

GString PWin32IPMutexImp::GetError() const
{
    return PWin32KernelErrors::LastErrorText();
}
