#pragma once
#include <cstdint>

#include "GAutoPtr.h"
#include "GNonCopyable.h"
#include "GPair.h"
#include "GSharedMemoryBase.h"
#include "GTable.h"
#include "PWin32SharedMemory.h"

// The registration table of a session: which processes listen and under
// which registration ids their queues are found. The shared memory "GIPC"
// (the test table: "GIPCTest") under the own session's prefix, 8,204 usable
// bytes:
//
//   0  version, always 1
//   4  registration counter: the creator's clock(), raised for every id drawn
//   8  end offset: 12 + 8 x number of entries
//  12  up to 1,024 entries {process id, registration id}, unordered
//
// Every operation holds the table's mutex (one for the tables of every
// session) for its whole run; an id is drawn and its entry appended under one
// hold, so that two processes never take the same id. The content is other
// processes' data: an end offset outside the area, or between two entries, is
// cut back to the last whole entry inside it (and written back) before use,
// and entries whose process id is not positive or whose registration id lies
// outside 1 to 32,767 are never listed.
class GIPCMessageQueueMgr : private GNonCopyable {
public:
    enum ManagerType { cLiveTable = 0, cTestTable = 1 };
    enum : int32_t {
        cTableSize = 8204,
        cVersion = 1,
        cHeaderSize = 12,
        cEntrySize = 8,
        cMaxEntries = 1024,
        cMaxRegistrationID = 32767,
    };
    using Registration = GPair<int32_t, int32_t>;             // process id, registration id
    using SessionRegistration = GPair<int32_t, Registration>;  // session id, registration

    // Opens the own session's table or creates it; a creator writes
    // {1, clock(), 12} before it gives the lock back. An existing table that
    // does not start with version 1 raises 40154.
    explicit GIPCMessageQueueMgr(ManagerType type);
    // Removes the entries this object made, newest first. Never raises.
    ~GIPCMessageQueueMgr();

    // A new registration id, entered with the process id; 0 when the table is
    // full or on any framework error.
    int32_t Register(int32_t processID);
    // Remove that entry, or every entry of the process; errors are swallowed.
    void Unregister(int32_t processID, int32_t registrationID);
    void Unregister(int32_t processID);
    // Whether the own session's table has an entry of the process.
    bool IsRegistered(int32_t processID);

    // Every entry of every session's table that exists, with its session. An
    // error ends the listing with what was found.
    void GetRegistered(GTable<SessionRegistration>& registrations);
    // The registration ids of the process and the session of the first table
    // that holds it.
    void GetRegistered(int32_t processID, int32_t& sessionID, GTable<int32_t>& registrationIDs);

private:
    using SharedMemory = GSharedMemoryBase<PWin32SharedMemory>;
    // Called with every valid entry of a table until it gives false.
    template <class Visit>
    static void ReadEntries(SharedMemory& table, Visit visit);

    int32_t FindUnusedRegistrationID();
    // The table of a session: the own one, or another session's when it
    // exists (then owned by `owned`). False when there is none.
    bool GetMgrSharedMem(int32_t sessionID, GAutoPtr<SharedMemory>& owned, SharedMemory*& table);
    static GBuffer GetMemoryPath();
    static bool SkipsGlobalSession();

    // Under the lock: the end offset, repaired when damaged.
    static int32_t ReadEndOffset(SharedMemory& table);
    // Under the lock: whether an entry carries that registration id.
    bool HoldsRegistrationID(int32_t registrationID);
    // Under the lock: removes entry `at` by moving the last one into it.
    void RemoveEntryAt(int32_t at, int32_t& end);
    void ForgetOwn(const Registration& registration);

    bool mCreated;
    ManagerType mType;
    SharedMemory mMemory;
    GTable<Registration> mRegistrations;
};
