#pragma once
#include <cstdint>

#include "GLockFile.h"

class GPathName;

// A lock file lock held for a scope. Waiting polls: a refused lock is tried
// again every 150 ms. The wait is bounded by a process-wide limit (60 s
// unless set), after which the constructor raises 40092, so that a lock file
// that can never be opened does not hang the caller for ever.
class GLockByFile {
public:
    enum : int32_t { cRetryInterval = 150, cDefaultWaitLimit = 60000 };
    typedef void (*Sleeper)(int32_t milliseconds);

    // Takes the lock, waiting for it when `wait` is set. Errors of the lock
    // file (40092) leave the constructor with no lock held.
    GLockByFile(const GPathName& path, GLockFile::LockType type, bool wait);
    // A copy would claim a lock that only one holder releases.
    GLockByFile(const GLockByFile&) = delete;
    GLockByFile& operator=(const GLockByFile&) = delete;
    ~GLockByFile();

    // Whether the constructor obtained the lock and it was not released since.
    bool HasLock() const { return mHasLock; }
    void ReleaseLock();

    // The longest wait in milliseconds, spent as that many milliseconds'
    // worth of 150 ms retries (rounded up); negative waits without limit.
    static void SetWaitLimit(int32_t milliseconds) { sWaitLimit = milliseconds; }
    static int32_t GetWaitLimit() { return sWaitLimit; }

    // How many times the most recent holder made on this thread tried to
    // lock (1 when the first try succeeded or waiting was not asked for).
    static int32_t GetLastAttemptCount() { return sLastAttemptCount; }

    // Test seam: what sleeps between retries (null: PSystem::MilliSleep).
    static void SetSleeper(Sleeper sleeper) { sSleeper = sleeper; }

private:
    void WaitForLock(GLockFile::LockType type);
    static int32_t MaxRetries();
    static void PauseBeforeRetry(int32_t milliseconds);

    GLockFile mLockFile;
    bool mHasLock;

    static inline int32_t sWaitLimit = cDefaultWaitLimit;
    static inline thread_local int32_t sLastAttemptCount = 0;
    static inline Sleeper sSleeper = nullptr;
};
