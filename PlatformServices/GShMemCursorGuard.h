#pragma once
#include <cstdint>

#include "GNonCopyable.h"

template <class Imp>
class GSharedMemoryBase;
class PWin32SharedMemory;

// Puts a shared memory object's cursor back where it was at construction,
// unless released: a transfer that fails part way leaves the cursor as it
// found it.
template <class Imp>
class GShMemCursorGuardT : private GNonCopyable {
public:
    explicit GShMemCursorGuardT(GSharedMemoryBase<Imp>& memory)
        : mMemory(&memory), mCursor(memory.GetCursor()), mArmed(true)
    {
    }
    ~GShMemCursorGuardT()
    {
        if (mArmed)
            mMemory->SetCursor(mCursor);
    }

    void Release() { mArmed = false; }

private:
    GSharedMemoryBase<Imp>* mMemory;
    int32_t mCursor;
    bool mArmed;
};

using GShMemCursorGuard = GShMemCursorGuardT<PWin32SharedMemory>;
