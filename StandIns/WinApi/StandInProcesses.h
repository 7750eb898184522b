#pragma once
// The stand-in's own view of processes, read from /proc, shared by its
// process, snapshot and terminal-services calls and by their tests. Not part
// of the Windows API.
#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "StandIn.h"
#include "StandInWaitable.h"
#include "securitybaseapi.h"

namespace StandIn {

// What /proc/<pid>/stat tells of a process.
struct ProcessRecord {
    DWORD id = 0;
    DWORD parentId = 0;
    DWORD threads = 0;
    char state = '?';       // 'Z' for a zombie, 'X' for a dead one
    unsigned flags = 0;     // the kernel's task flags (0x200000: kernel thread)
    std::string shortName;  // the kernel's name, cut at 15 bytes
    bool IsGone() const { return state == 'Z' || state == 'X'; }
    bool IsKernelThread() const { return (flags & 0x00200000u) != 0; }
};

// The ids under /proc, ascending; false (errno kept) when /proc cannot be read.
bool ListProcessIds(std::vector<DWORD>& ids);
// False when the process is gone or its record cannot be read.
bool ReadProcessRecord(DWORD id, ProcessRecord& record);
// The effective user id from /proc/<pid>/status; false when gone.
bool ReadProcessOwner(DWORD id, uid_t& owner);
// The executable's POSIX path; false (errno kept) when it cannot be read.
bool ReadImagePath(DWORD id, std::string& path);
// The leaf of the executable's path, or the short name when it cannot be read.
std::u16string ImageLeaf(const ProcessRecord& record);

// A session number as STANDIN_SESSION writes it; 1 for anything else.
DWORD ParseSession(const std::string& text);
// The STANDIN_SESSION a process was started with (1 when unset); false when
// its environment cannot be read.
bool ReadProcessSession(DWORD id, DWORD& session);

// A user's SID: S-1-22-1-<uid>.
const DWORD kUserSidLength = 16;
void WriteUserSid(uid_t uid, PSID sid);

// What every handle on one process shares within this process: the id, a
// pidfd on the process (it tells whether the id still names that process and
// becomes readable when the process ends), whether this process started it,
// and the exit code TerminateProcess gave it. A process started here stays
// unreaped while a handle on it lives, so its id is not reused meanwhile; the
// last handle gone, it is reaped as soon as it ends.
class ProcessState {
public:
    ProcessState(DWORD id, int pidfd, bool startedHere)
        : mId(id), mPidfd(pidfd), mStartedHere(startedHere) {}
    ~ProcessState();
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

    DWORD Id() const { return mId; }
    int Pidfd() const { return mPidfd; }
    bool StartedHere() const { return mStartedHere; }

    // True once the process has ended, reaped or not.
    bool HasEnded() const;
    // WAIT_OBJECT_0 once it ended, WAIT_TIMEOUT, or WAIT_FAILED with the last
    // error set; on the monotonic clock.
    DWORD WaitForEnd(DWORD milliseconds) const;
    // STILL_ACTIVE while it runs, then its exit code; false (120) when it ended
    // and is not a child of this process, unless it was ended here.
    bool ReadExitCode(DWORD& code) const;
    // Sends SIGKILL and waits (at most a few seconds) until the process has
    // ended; false with the last error set (5 when it already ended).
    bool Terminate(DWORD exitCode);

private:
    bool TerminationCode(DWORD& code) const;

    const DWORD mId;
    const int mPidfd;
    const bool mStartedHere;
    mutable std::mutex mMutex;
    bool mTerminated = false;
    DWORD mTerminationCode = 0;
};

// A process CreateProcessW started: its state, registered so that OpenProcess
// on its id shares it while a handle holds it.
std::shared_ptr<ProcessState> AdoptStartedProcess(DWORD id, int pidfd);
// The shared state of a started process that a handle still holds, or null.
std::shared_ptr<ProcessState> FindStartedProcess(DWORD id);

// A process handle: the shared state and the rights it was opened with.
class ProcessObject : public WaitableObject {
public:
    // A process this one did not start.
    ProcessObject(DWORD id, int pidfd, DWORD access)
        : ProcessObject(std::make_shared<ProcessState>(id, pidfd, false), access) {}
    ProcessObject(std::shared_ptr<ProcessState> state, DWORD access)
        : mState(std::move(state)), mAccess(access) {}
    ProcessObject(const ProcessObject&) = delete;
    ProcessObject& operator=(const ProcessObject&) = delete;

    DWORD Id() const { return mState->Id(); }
    int Pidfd() const { return mState->Pidfd(); }
    DWORD Access() const { return mAccess; }
    ProcessState& State() const { return *mState; }
    // True until the process has been reaped: its id cannot be reused before.
    bool IsUnreaped() const;
    // Needs SYNCHRONIZE.
    DWORD Wait(DWORD milliseconds) override;

private:
    std::shared_ptr<ProcessState> mState;
    DWORD mAccess;
};

// The main thread of a started process: waiting on it waits for the process.
class ThreadObject : public WaitableObject {
public:
    explicit ThreadObject(std::shared_ptr<ProcessState> state) : mState(std::move(state)) {}
    DWORD Wait(DWORD milliseconds) override { return mState->WaitForEnd(milliseconds); }

private:
    std::shared_ptr<ProcessState> mState;
};

}  // namespace StandIn
