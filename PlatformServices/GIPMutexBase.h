#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GDestructorFailure.h"
#include "GIPPrefix.h"
#include "GNonCopyable.h"

// A named mutex between processes over its platform implementation
// (PWin32IPMutexImp): "QvlMtx" + id, or, for the mutex guarding a shared
// memory block, the text of a GIPPrefix id + id. It counts the holds it took
// and gives back those still held when it is destroyed.
template <class Imp>
class GIPMutexBase : private GNonCopyable {
public:
    explicit GIPMutexBase(const GBuffer& id) : GIPMutexBase(GIPPrefix::cMutex, id) {}
    GIPMutexBase(GIPPrefix::ID prefix, const GBuffer& id) : mImp(NameOf(prefix, id)), mHolds(0) {}
    // Never raises: a hold that cannot be given back goes to the error reporter.
    ~GIPMutexBase();

    void Lock()
    {
        mImp.Lock();
        ++mHolds;
    }
    bool TryToLock(int32_t seconds)
    {
        if (!mImp.TryToLock(seconds))
            return false;
        ++mHolds;
        return true;
    }
    void Unlock()
    {
        mImp.Unlock();
        --mHolds;
    }
    bool IsLocked() const { return mHolds > 0; }

private:
    static GBuffer NameOf(GIPPrefix::ID prefix, const GBuffer& id)
    {
        GBuffer name(GIPPrefix::GetPrefix(prefix));
        name += id;
        return name;
    }

    Imp mImp;
    int32_t mHolds;
};

template <class Imp>
GIPMutexBase<Imp>::~GIPMutexBase()
{
    while (mHolds > 0) {
        try {
            Unlock();
        } catch (...) {
            // Another thread's holds, say: they cannot be given back from here.
            GDestructorFailure::Report();
            return;
        }
    }
}
