// What the handles on one process share: its end, its exit code, its
// termination, and the reaping of the processes started here.
#include <windows.h>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <map>
#include <thread>

#include "StandInProcesses.h"
#include "StandInLifetime.h"

namespace {

// The C library's idtype_t lacks the kernel's P_PIDFD.
const idtype_t kPidfdIdType = idtype_t(3);
// How long TerminateProcess waits for the killed process to be gone.
const DWORD kTerminationWait = 5000;

int PidfdSendSignal(int pidfd, int signal)
{
    return int(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The processes started here that a handle still holds, by id.
std::map<DWORD, std::weak_ptr<StandIn::ProcessState>>& Registry()
{
    static auto* const registry = StandIn::KeepForProcess(new std::map<DWORD, std::weak_ptr<StandIn::ProcessState>>());
    return *registry;
}

void Forget(DWORD id)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto entry = Registry().find(id);
    if (entry != Registry().end() && entry->second.expired())
        Registry().erase(entry);
}

// Reaps the child behind the pidfd and closes the pidfd: at once when it has
// ended, else on a thread of its own that waits for its end.
void ReapWhenEnded(int pidfd)
{
    siginfo_t info{};
    if (waitid(kPidfdIdType, id_t(pidfd), &info, WEXITED | WNOHANG) != 0 || info.si_pid != 0) {
        close(pidfd);
        return;
    }
    try {
        std::thread([pidfd] {
            siginfo_t ended{};
            while (waitid(kPidfdIdType, id_t(pidfd), &ended, WEXITED) != 0 && errno == EINTR) {
            }
            close(pidfd);
        }).detach();
    } catch (...) {
        // No thread to be had: the child stays a zombie until this process ends.
        close(pidfd);
    }
}

// poll's time-out for what is left of a wait; -1 waits without limit.
int PollTimeout(std::chrono::steady_clock::time_point deadline, bool infinite)
{
    if (infinite)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        return 0;
    return left.count() > INT_MAX ? INT_MAX : int(left.count());
}

DWORD ExitCodeOf(const siginfo_t& info)
{
    if (info.si_code == CLD_EXITED)
        return DWORD(info.si_status & 0xFF);
    return DWORD(128 + info.si_status);
}

}  // namespace

namespace StandIn {

ProcessState::~ProcessState()
{
    if (!mStartedHere) {
        close(mPidfd);
        return;
    }
    Forget(mId);
    ReapWhenEnded(mPidfd);
}

bool ProcessState::HasEnded() const
{
    pollfd ready{mPidfd, POLLIN, 0};
    return poll(&ready, 1, 0) > 0;
}

DWORD ProcessState::WaitForEnd(DWORD milliseconds) const
{
    const bool infinite = milliseconds == INFINITE;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(infinite ? 0 : milliseconds);
    for (;;) {
        const int timeout = PollTimeout(deadline, infinite);
        pollfd ready{mPidfd, POLLIN, 0};
        const int result = poll(&ready, 1, timeout);
        if (result > 0)
            return WAIT_OBJECT_0;
        if (result == 0 && PollTimeout(deadline, infinite) == 0)
            return WAIT_TIMEOUT;
        if (result < 0 && errno != EINTR)
            return FailWithErrno(errno), WAIT_FAILED;
    }
}

bool ProcessState::TerminationCode(DWORD& code) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    code = mTerminationCode;
    return mTerminated;
}

bool ProcessState::ReadExitCode(DWORD& code) const
{
    if (!HasEnded()) {
        code = STILL_ACTIVE;
        return true;
    }
    // A child of this process, whoever started it, tells its code without
    // being reaped.
    siginfo_t info{};
    if (waitid(kPidfdIdType, id_t(mPidfd), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0) {
        const bool killed = info.si_code != CLD_EXITED && info.si_status == SIGKILL;
        if (!(killed && TerminationCode(code)))
            code = ExitCodeOf(info);
        return true;
    }
    if (TerminationCode(code))
        return true;
    return Fail(ERROR_CALL_NOT_IMPLEMENTED), false;
}

bool ProcessState::Terminate(DWORD exitCode)
{
    if (HasEnded())
        return Fail(ERROR_ACCESS_DENIED), false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mTerminated = true;
        mTerminationCode = exitCode;
    }
    if (PidfdSendSignal(mPidfd, SIGKILL) != 0) {
        const int error = errno;
        std::lock_guard<std::mutex> lock(mMutex);
        mTerminated = false;
        return Fail(error == EPERM || error == ESRCH ? ERROR_ACCESS_DENIED : ErrorFromErrno(error)), false;
    }
    // Windows ends the process before anyone can see it run on; SIGKILL only
    // asks for that.
    WaitForEnd(kTerminationWait);
    return true;
}

std::shared_ptr<ProcessState> AdoptStartedProcess(DWORD id, int pidfd)
{
    auto state = std::make_shared<ProcessState>(id, pidfd, true);
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry()[id] = state;
    return state;
}

std::shared_ptr<ProcessState> FindStartedProcess(DWORD id)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto entry = Registry().find(id);
    return entry == Registry().end() ? nullptr : entry->second.lock();
}

DWORD ProcessObject::Wait(DWORD milliseconds)
{
    if (!(mAccess & SYNCHRONIZE))
        return Fail(ERROR_ACCESS_DENIED), WAIT_FAILED;
    return mState->WaitForEnd(milliseconds);
}

}  // namespace StandIn
