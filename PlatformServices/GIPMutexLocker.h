#pragma once
#include "GBuffer.h"
#include "GIPMutexBase.h"
#include "GNonCopyable.h"
#include "PWin32IPMutexImp.h"

// Holds a named mutex between processes for a scope: a given one, or one it
// makes itself from an id ("QvlMtx" + id under the mutex prefix) and deletes
// at the end.
class GIPMutexLocker : private GNonCopyable {
public:
    explicit GIPMutexLocker(GIPMutexBase<PWin32IPMutexImp>& mutex);
    explicit GIPMutexLocker(const GBuffer& id);
    // Never raises: a failed unlock goes to the error reporter.
    ~GIPMutexLocker();

private:
    bool mOwned;
    GIPMutexBase<PWin32IPMutexImp>* mMutex;
};
