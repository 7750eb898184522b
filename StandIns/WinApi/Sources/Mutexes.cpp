// Named mutexes: robust, process-shared, per-thread recursive pthread
// mutexes in the header page of a kernel object's file.
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <typeinfo>

#include "KernelObjects.h"
#include "StandInWaitable.h"

namespace {

using StandIn::Kernel::Object;

// Limited waits count on the monotonic clock. The thread sanitizer cannot see
// into pthread_mutex_clocklock, so its build waits with
// pthread_mutex_timedlock on the real-time clock instead, which it sees.
#if defined(__SANITIZE_THREAD__)
#define STANDIN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define STANDIN_THREAD_SANITIZER 1
#endif
#endif
#if STANDIN_THREAD_SANITIZER
const clockid_t cWaitClock = CLOCK_REALTIME;
#else
const clockid_t cWaitClock = CLOCK_MONOTONIC;
#endif

timespec DeadlineAfter(DWORD milliseconds)
{
    timespec deadline;
    clock_gettime(cWaitClock, &deadline);
    deadline.tv_sec += time_t(milliseconds / 1000);
    deadline.tv_nsec += long(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

int Acquire(pthread_mutex_t* mutex, DWORD milliseconds)
{
    if (milliseconds == INFINITE)
        return pthread_mutex_lock(mutex);
    if (milliseconds == 0)
        return pthread_mutex_trylock(mutex);
    const timespec deadline = DeadlineAfter(milliseconds);
#if STANDIN_THREAD_SANITIZER
    return pthread_mutex_timedlock(mutex, &deadline);
#else
    return pthread_mutex_clocklock(mutex, cWaitClock, &deadline);
#endif
}

class MutexHandle final : public StandIn::WaitableObject {
public:
    explicit MutexHandle(Object* object) : mObject(object) {}
    ~MutexHandle() override { StandIn::Kernel::Release(mObject); }
    MutexHandle(const MutexHandle&) = delete;
    MutexHandle& operator=(const MutexHandle&) = delete;

    DWORD Wait(DWORD milliseconds) override
    {
        pthread_mutex_t* mutex = mObject->Mutex();
        switch (const int result = Acquire(mutex, milliseconds)) {
        case 0:
            mObject->NoteAcquired();
            mObject->held.fetch_add(1, std::memory_order_relaxed);
            return WAIT_OBJECT_0;
        case EOWNERDEAD:
            // The owner ended holding it: the waiter takes it over, as Windows
            // hands an abandoned mutex to the next waiter.
            pthread_mutex_consistent(mutex);
            mObject->NoteAcquired();
            mObject->held.fetch_add(1, std::memory_order_relaxed);
            return WAIT_ABANDONED;
        case EBUSY:
        case ETIMEDOUT:
            return WAIT_TIMEOUT;
        default:
            StandIn::FailWithErrno(result);
            return WAIT_FAILED;
        }
    }

    // A thread that holds nothing never reaches the unlock: the answer is
    // Windows' error, and the mutex is not touched.
    BOOL Release()
    {
        if (!mObject->HeldByCallingThread())
            return StandIn::Fail(ERROR_NOT_OWNER), FALSE;
        mObject->NoteReleased();
        const int result = pthread_mutex_unlock(mObject->Mutex());
        if (result != 0) {
            StandIn::Fail(result == EPERM ? ERROR_NOT_OWNER : StandIn::ErrorFromErrno(result));
            return FALSE;
        }
        mObject->held.fetch_sub(1, std::memory_order_relaxed);
        return TRUE;
    }

private:
    Object* mObject;
};

HANDLE HandleFor(Object* object)
{
    return object ? StandIn::RegisterHandle(new MutexHandle(object)) : nullptr;
}

}  // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name)
{
    bool created = false;
    Object* object = StandIn::Kernel::Create(name, StandIn::Kernel::Kind::Mutex, 0, initialOwner != FALSE, created);
    const DWORD error = GetLastError();
    const HANDLE handle = HandleFor(object);
    SetLastError(error);
    return handle;
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name)
{
    return HandleFor(StandIn::Kernel::Open(name, StandIn::Kernel::Kind::Mutex));
}

BOOL ReleaseMutex(HANDLE mutex)
{
    StandIn::HandleObject* object = StandIn::LookupHandle(mutex);
    if (!object)
        return FALSE;
    // Cheaper than a dynamic cast, which is most of an uncontended release.
    if (typeid(*object) != typeid(MutexHandle))
        return StandIn::Fail(ERROR_INVALID_HANDLE), FALSE;
    return static_cast<MutexHandle*>(object)->Release();
}
