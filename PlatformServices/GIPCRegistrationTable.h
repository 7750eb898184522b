#pragma once
#include <cstdint>

#include "GAutoPtr.h"
#include "GBuffer.h"
#include "GException.h"
#include "GNonCopyable.h"
#include "GPair.h"
#include "GShMemID.h"
#include "GSharedMemoryBase.h"
#include "GSharedMemoryLocker.h"
#include "GTable.h"
#include "PWin32SharedMemory.h"

// What both kinds of registration table do alike (the framework's tables and
// the printer processor's): a shared memory with the header
//
//   0  version, always 1
//   4  registration counter: the creator's clock(), raised for every id drawn
//   8  end offset: 12 + entry size x number of entries
//
// followed by fixed-size entries that start with {process id, registration
// id} (the printer processor's carry a busy word after them). Each kind
// gives its geometry, its name and how it lists other sessions.
//
// Every operation holds the table's mutex for its whole run; an id is drawn
// and its entry appended under one hold. The content is other processes'
// data: an end offset outside the area, or between two entries, is cut back
// to the last whole entry inside it (and written back) before use, and
// entries whose process id is not positive or whose registration id lies
// outside 1 to 32,767 are never listed.
class GIPCRegistrationTable : private GNonCopyable {
public:
    using SharedMemory = GSharedMemoryBase<PWin32SharedMemory>;
    using Registration = GPair<int32_t, int32_t>;             // process id, registration id
    using SessionRegistration = GPair<int32_t, Registration>;  // session id, registration

    enum : int32_t { cVersion = 1, cHeaderSize = 12, cMaxRegistrationID = 32767 };

    struct Layout {
        int32_t tableSize;  // usable bytes
        int32_t entrySize;
        // Session -1 is listed only from OS code 3003 up to this one.
        int32_t lastOSListingGlobal;
        // A table that all sessions share (the global one): it is read for
        // every listed session and reported under each.
        bool sameForEverySession;
    };

    // Opens the table (prefix + "QvlShD" + id) or creates it; a creator writes
    // {1, clock(), 12} before it gives the lock back. An existing table that
    // does not start with version 1 raises 40154.
    GIPCRegistrationTable(const GBuffer& prefix, const GShMemID& id, const Layout& layout);
    // Removes the entries this object made, newest first. Never raises.
    ~GIPCRegistrationTable();

    bool WasCreated() const { return mCreated; }

    // A new registration id, entered with the process id (the rest of the
    // entry zero); 0 when the table is full or on any framework error.
    int32_t Register(int32_t processID);
    void Unregister(int32_t processID, int32_t registrationID);
    void Unregister(int32_t processID);
    bool IsRegistered(int32_t processID);

    void GetRegistered(GTable<SessionRegistration>& registrations);
    void GetRegistered(int32_t processID, int32_t& sessionID, GTable<int32_t>& registrationIDs);

    // Under the lock, calls use(memory, offset of the entry) for the first
    // entry {processID, registrationID}; false when there is none or on any
    // framework error.
    template <class Use>
    bool WithEntry(int32_t processID, int32_t registrationID, Use use);

    static bool IsValidEntry(int32_t processID, int32_t registrationID)
    {
        return processID > 0 && registrationID >= 1 && registrationID <= cMaxRegistrationID;
    }

private:
    // Under the caller's lock: visit(process id, registration id, entry
    // bytes) for every entry of a table of this kind until it gives false.
    template <class Visit>
    void ReadEntries(SharedMemory& table, Visit visit);
    // Under the lock: the end offset, repaired when damaged.
    int32_t ReadEndOffset(SharedMemory& table);
    int32_t FindUnusedRegistrationID();
    bool HoldsRegistrationID(int32_t registrationID);
    // Under the lock: removes the entry at `at` by moving the last one into it.
    void RemoveEntryAt(int32_t at, int32_t& end);
    // The table of a listed session: this one, or another session's when it
    // exists (then owned by `owned`). False when there is none.
    bool GetSessionTable(int32_t sessionID, GAutoPtr<SharedMemory>& owned, SharedMemory*& table);
    bool SkipsSession(int32_t sessionID) const;

    Layout mLayout;
    GShMemID mID;
    bool mCreated;
    SharedMemory mMemory;
    GTable<Registration> mRegistrations;
};

template <class Use>
bool GIPCRegistrationTable::WithEntry(int32_t processID, int32_t registrationID, Use use)
{
    try {
        GSharedMemoryLocker lock(mMemory);
        const int32_t end = ReadEndOffset(mMemory);
        for (int32_t at = cHeaderSize; at < end; at += mLayout.entrySize) {
            mMemory.SetCursor(at);
            const int32_t entryProcess = mMemory.ReadLong();
            if (entryProcess == processID && mMemory.ReadLong() == registrationID) {
                use(mMemory, at);
                return true;
            }
        }
    } catch (const GException&) {
    }
    return false;
}
