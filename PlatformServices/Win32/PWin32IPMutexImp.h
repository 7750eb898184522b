#pragma once
#include <cstdint>

#include <windows.h>

#include "GBuffer.h"

class GString;

// A named mutex of the system, shared by every process of the user (of every
// session where the mutex prefix is "Global\"). Windows mutexes belong to a
// thread and are recursive: a thread that holds it may lock it again and
// must unlock it as often. A lock whose previous owner ended while holding it
// counts as acquired.
//
// Not copyable: the handle has one owner.
class PWin32IPMutexImp {
public:
    // Opens or creates the mutex named mutex prefix + id; raises 2450 with
    // the system's text when neither works. New mutexes get the default
    // security, that is the user's own: no other user can open them.
    explicit PWin32IPMutexImp(const GBuffer& id);
    // Closes the handle; a failure goes to the error reporter.
    virtual ~PWin32IPMutexImp();
    PWin32IPMutexImp(const PWin32IPMutexImp&) = delete;
    PWin32IPMutexImp& operator=(const PWin32IPMutexImp&) = delete;

    // Waits without limit; a failed wait raises 2450.
    void Lock();
    // Waits at most that many seconds; false on time-out or failure.
    bool TryToLock(int32_t seconds);
    // Releases one hold; 2450 when the calling thread holds none.
    void Unlock();

    // "Global\", or nothing on Windows 2000, XP and Server 2003 (OS codes
    // 3003 to 3008).
    static const char* GetMutexPrefix();
    // 260 less the length of the mutex prefix.
    static int32_t GetMaxIDSize();

private:
    GString GetError() const;

    HANDLE mHandle;
};
