#pragma once
#include <cstdint>

#include "GIPCRegistrationTable.h"
#include "GTable.h"

// A registration table of the printer processor's messaging: the shared
// memory "GIPC_PP" (the test table: "GIPCTest_PP"), either under the own
// session's prefix (the session table) or under the prefix of session -1
// (the global table, through which processes of different sessions meet),
// 3,084 usable bytes:
//
//   0  version, always 1
//   4  registration counter: the creator's clock(), raised for every id drawn
//   8  end offset: 12 + 12 x number of entries
//  12  up to 256 entries {process id, registration id, busy word}
//
// The busy word counts the senders delivering to the entry's queue at the
// moment: each raises it by one before it places its record and lowers it by
// one (never below 0) when its wait ends, both under the table's lock. A
// receiver reads its queue only while the word is not 0, so a second sender
// of the same record never ends the first one's delivery.
//
// One mutex guards the tables of all sessions and the global one (its name
// carries the machine-wide prefix, not the session's). Operations that give
// bool swallow framework errors and answer false.
class GPPIPCMessageQueueMgr : private GIPCRegistrationTable {
public:
    enum ManagerType { cLiveTable = 0, cTestTable = 1 };
    enum : int32_t {
        cTableSize = 3084,
        cEntrySize = 12,
        cMaxEntries = 256,
        cBusyAt = 8,  // within an entry
    };
    using Registration = GIPCRegistrationTable::Registration;
    using SessionRegistration = GIPCRegistrationTable::SessionRegistration;

    // Opens the table or creates it; a creator writes {1, clock(), 12} before
    // it gives the lock back; an existing table without version 1 raises
    // 40154.
    GPPIPCMessageQueueMgr(bool global, ManagerType type);
    // Removes the entries this object made, newest first. Never raises.
    ~GPPIPCMessageQueueMgr();

    bool IsGlobal() const { return mGlobal; }
    using GIPCRegistrationTable::WasCreated;

    // A new registration id, entered with the process id and busy word 0; 0
    // when the table is full (the 257th entry) or on any framework error.
    using GIPCRegistrationTable::Register;
    using GIPCRegistrationTable::Unregister;
    // Whether this table (this memory only) has an entry of the process.
    using GIPCRegistrationTable::IsRegistered;

    // True raises the busy word of the first entry {processID,
    // registrationID} by one, false lowers it by one, never below 0. Nothing
    // when there is no such entry.
    void SetBusy(int32_t processID, int32_t registrationID, bool busy);
    // Whether that entry's busy word is not 0; false when there is none.
    bool IsBusy(int32_t processID, int32_t registrationID);

    // Every entry of every listed session's table, with its session; or the
    // registration ids of one process and the first listed session whose
    // table holds it. The global table is read again for every listed session
    // and its entries reported under each (so its one process's session is
    // the first listed). Session -1 is listed only on OS codes 3003 to 3007.
    using GIPCRegistrationTable::GetRegistered;

    // The table's id: "GIPC_PP" or "GIPCTest_PP".
    static GShMemID GetTableID(ManagerType type);

private:
    bool mGlobal;
    [[maybe_unused]] ManagerType mType;  // which table it opened; kept with the manager
};
