#pragma once
#include "GDestructorFailure.h"
#include "GNonCopyable.h"

template <class Imp>
class GSharedMemoryBase;
class PWin32SharedMemory;

// Holds a shared memory object's lock for a scope. Nested lockers of one
// object only count: the mutex is taken by the first and given back by the
// last.
template <class Imp>
class GSharedMemoryLockerT : private GNonCopyable {
public:
    enum AdoptLock { cAdoptLock };

    explicit GSharedMemoryLockerT(GSharedMemoryBase<Imp>& memory) : mMemory(&memory) { mMemory->Lock(); }
    // Takes over a hold the object has already (that of a constructor with
    // keepLock) and ends it with the scope.
    GSharedMemoryLockerT(GSharedMemoryBase<Imp>& memory, AdoptLock) : mMemory(&memory) {}
    // Never raises: a failed unlock goes to the error reporter.
    ~GSharedMemoryLockerT()
    {
        try {
            mMemory->Unlock();
        } catch (...) {
            GDestructorFailure::Report();
        }
    }

private:
    GSharedMemoryBase<Imp>* mMemory;
};

using GSharedMemoryLocker = GSharedMemoryLockerT<PWin32SharedMemory>;
