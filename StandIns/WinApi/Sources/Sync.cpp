// Critical sections, interlocked operations, thread-local storage, time and ids.
#include <windows.h>

#include <cerrno>
#include <ctime>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "StandIn.h"

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD)
{
    InitializeCriticalSection(section);
    return TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_destroy(&section->mutex);
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_lock(&section->mutex);
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    return pthread_mutex_trylock(&section->mutex) == 0 ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_unlock(&section->mutex);
}

LONG InterlockedIncrement(LONG volatile* target)
{
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(LONG volatile* target)
{
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchange(LONG volatile* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchangeAdd(LONG volatile* target, LONG value)
{
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand)
{
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return comparand;
}

void* InterlockedExchangePointer(void* volatile* target, void* value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

void* InterlockedCompareExchangePointer(void* volatile* target, void* exchange, void* comparand)
{
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return comparand;
}

DWORD TlsAlloc()
{
    pthread_key_t key;
    if (pthread_key_create(&key, nullptr) != 0) {
        StandIn::Fail(ERROR_NOT_ENOUGH_MEMORY);
        return TLS_OUT_OF_INDEXES;
    }
    return DWORD(key);
}

BOOL TlsFree(DWORD index)
{
    if (pthread_key_delete(pthread_key_t(index)) != 0) {
        StandIn::Fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

LPVOID TlsGetValue(DWORD index)
{
    // Windows clears the last error on success so that a null value can be told apart.
    SetLastError(ERROR_SUCCESS);
    return pthread_getspecific(pthread_key_t(index));
}

BOOL TlsSetValue(DWORD index, LPVOID value)
{
    if (pthread_setspecific(pthread_key_t(index), value) != 0) {
        StandIn::Fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

void Sleep(DWORD milliseconds)
{
    timespec request{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    while (nanosleep(&request, &request) == -1 && errno == EINTR) {
    }
}

ULONGLONG GetTickCount64()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return ULONGLONG(now.tv_sec) * 1000u + ULONGLONG(now.tv_nsec / 1000000);
}

DWORD GetTickCount()
{
    return DWORD(GetTickCount64());
}

DWORD GetCurrentProcessId()
{
    return DWORD(getpid());
}

namespace {

// The kernel is asked once per thread. A forked child starts on a thread of
// its own, whose id it asks anew.
thread_local DWORD tThreadId = 0;

void ForgetThreadIdInChild()
{
    tThreadId = 0;
}

const int sForgetAtFork = pthread_atfork(nullptr, nullptr, ForgetThreadIdInChild);

}  // namespace

DWORD GetCurrentThreadId()
{
    (void)sForgetAtFork;
    if (tThreadId == 0)
        tThreadId = DWORD(syscall(SYS_gettid));
    return tThreadId;
}
