#include "GLockByFile.h"

#include "GSimpleException.h"
#include "PSystem.h"

namespace {

enum : int32_t { cCouldNotLock = 40092 };

}  // namespace

GLockByFile::GLockByFile(const GPathName& path, GLockFile::LockType type, bool wait)
    : mLockFile(path), mHasLock(mLockFile.IsLocked(type))
{
    sLastAttemptCount = 0;
    if (!mHasLock) {
        ++sLastAttemptCount;
        mHasLock = mLockFile.Lock(type);
    }
    if (wait && !mHasLock)
        WaitForLock(type);
}

GLockByFile::~GLockByFile()
{
    ReleaseLock();
}

void GLockByFile::ReleaseLock()
{
    if (!mHasLock)
        return;
    mLockFile.UnLock();
    mHasLock = false;
}

void GLockByFile::WaitForLock(GLockFile::LockType type)
{
    const int32_t maxRetries = MaxRetries();
    for (int32_t retries = 0; !mHasLock; ++retries) {
        if (maxRetries >= 0 && retries >= maxRetries)
            throw GSimpleException(cCouldNotLock);
        PauseBeforeRetry(cRetryInterval);
        ++sLastAttemptCount;
        mHasLock = mLockFile.Lock(type);
    }
}

int32_t GLockByFile::MaxRetries()
{
    if (sWaitLimit < 0)
        return -1;
    return int32_t((int64_t(sWaitLimit) + cRetryInterval - 1) / cRetryInterval);
}

void GLockByFile::PauseBeforeRetry(int32_t milliseconds)
{
    if (sSleeper)
        sSleeper(milliseconds);
    else
        PSystem::MilliSleep(milliseconds);
}
