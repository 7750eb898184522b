#include "GIPMutexLocker.h"

#include "GAutoPtr.h"
#include "GDestructorFailure.h"

GIPMutexLocker::GIPMutexLocker(GIPMutexBase<PWin32IPMutexImp>& mutex) : mOwned(false), mMutex(&mutex)
{
    mMutex->Lock();
}

GIPMutexLocker::GIPMutexLocker(const GBuffer& id) : mOwned(true), mMutex(nullptr)
{
    GAutoPtr<GIPMutexBase<PWin32IPMutexImp>> mutex(new GIPMutexBase<PWin32IPMutexImp>(id));
    mutex->Lock();
    mMutex = mutex.Release();
}

GIPMutexLocker::~GIPMutexLocker()
{
    try {
        mMutex->Unlock();
    } catch (...) {
        GDestructorFailure::Report();
    }
    if (mOwned)
        delete mMutex;
}
