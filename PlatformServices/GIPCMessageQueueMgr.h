#pragma once
#include <cstdint>

#include "GTable.h"
#include "GIPCRegistrationTable.h"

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
class GIPCMessageQueueMgr : private GIPCRegistrationTable {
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
    using Registration = GIPCRegistrationTable::Registration;                // process id, registration id
    using SessionRegistration = GIPCRegistrationTable::SessionRegistration;  // session id, registration

    // Opens the own session's table or creates it; a creator writes
    // {1, clock(), 12} before it gives the lock back. An existing table that
    // does not start with version 1 raises 40154.
    explicit GIPCMessageQueueMgr(ManagerType type);
    // Removes the entries this object made, newest first. Never raises.
    ~GIPCMessageQueueMgr();

    // A new registration id, entered with the process id; 0 when the table is
    // full or on any framework error.
    using GIPCRegistrationTable::Register;
    // Remove that entry, or every entry of the process; errors are swallowed.
    using GIPCRegistrationTable::Unregister;
    // Whether the own session's table has an entry of the process.
    using GIPCRegistrationTable::IsRegistered;
    // Every entry of every session's table that exists, with its session (an
    // error ends the listing with what was found); or the registration ids
    // of one process and the session of the first table that holds it.
    using GIPCRegistrationTable::GetRegistered;

private:
    [[maybe_unused]] ManagerType mType;  // which table it opened; kept with the manager
};
