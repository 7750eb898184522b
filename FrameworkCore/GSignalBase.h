#pragma once
#include <cstdint>

#include "GDict.h"
#include "GMutexBase.h"
#include "PWin32MutexImp.h"

// A signal known by its id, kept in a process-wide registry from its first use.
// Signals and receivers complete this: delayed delivery, consolidated
// receivers, Initialize/Finalize and the ordered construction of the registry
// at load. So far it is the registry and the per-signal lock that the
// allocator's out-of-memory signal and idler need.
class GSignalBase {
public:
    virtual ~GSignalBase() = default;
    GSignalBase(const GSignalBase&) = delete;
    GSignalBase& operator=(const GSignalBase&) = delete;

    int32_t GetID() const { return mID; }

protected:
    explicit GSignalBase(int32_t id) : mID(id) {}

    // The registry lock, re-entrant; GetOrCreateSignal holds it for its look-up,
    // creation and registration.
    static GMutexBase<PWin32MutexImp>& GetStaticMutex();
    static GSignalBase* GetSignal(int32_t id);
    static void RegisterSignal(GSignalBase* signal);

    int32_t mID;
    GMutexBase<PWin32MutexImp> mLock;
};
