#pragma once
#include <string>
#include <vector>

#include "PMString.h"

// The actions whose states the host asks a component to refresh: each entry
// an action id, its enabled state and its name. A plain class of the host, not
// an interface; the ledger and the failure switches know it by kDefaultIID.
class HOSTSDK_API ActionStateList {
public:
    enum { kDefaultIID = 20005 };

    ActionStateList();
    ~ActionStateList();
    ActionStateList(const ActionStateList&) = delete;
    ActionStateList& operator=(const ActionStateList&) = delete;

    // op 0 (the host's): appends an entry.
    void AddAction(ActionID action, bool16 enabled, const PMString& name);
    // op 1: the number of entries.
    int32_t Length() const;
    // op 2: the action of an entry; kInvalidActionID for an index out of range.
    ActionID GetNthAction(int32_t index) const;
    // op 3: kFailure for an index out of range.
    ErrorCode SetNthActionState(int32_t index, bool16 enabled);
    // op 4 (the host's): the enabled state of an entry, kFalse out of range.
    bool16 GetNthActionState(int32_t index) const;
    // op 5: kFailure for an index out of range.
    ErrorCode SetNthActionName(int32_t index, const PMString& name);

    // The entry's name as it stands, for the host; not recorded.
    PMString GetNthActionName(int32_t index) const;
    // The list's name in the ledger.
    const std::string& GetLedgerName() const;

private:
    struct Entry {
        ActionID action;
        bool16 enabled;
        PMString name;
    };
    bool IsIndex(int32_t index) const;

    std::vector<Entry> fEntries;
    std::string fName;
};
