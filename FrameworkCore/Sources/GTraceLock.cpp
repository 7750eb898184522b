#include "GTraceLock.h"

#include "GMutexBase.h"
#include "GProcessLifetime.h"
#include "GTrace.h"
#include "PWin32MutexImp.h"

namespace {

GMutexBase<PWin32MutexImp>& TraceMutex()
{
    // Never destroyed by a program: tracing may go on while statics are torn
    // down (an unloaded module gives it back after them).
    static GMutexBase<PWin32MutexImp>* const mutex = GProcessLifetime::Keep(new GMutexBase<PWin32MutexImp>);
    return *mutex;
}

}  // namespace

GTraceLock::GTraceLock() : mOK(false), mTrace(nullptr)
{
    Lock();
    mTrace = GTrace::GetInstance();
    if (mTrace)
        mOK = mTrace->Enter();
}

GTraceLock::~GTraceLock()
{
    if (mTrace)
        mTrace->Leave();
    Unlock();
}

void GTraceLock::Lock()
{
    TraceMutex().Lock();
}

void GTraceLock::Unlock()
{
    TraceMutex().Unlock();
}
