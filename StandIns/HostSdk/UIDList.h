#pragma once
#include <string>
#include <vector>

#include "HostSdkTypes.h"

class IDataBase;

// An object's id within a document's database.
typedef uint32_t UID;
const UID kInvalidUID = 0;

// A list of ids of one database (a document's pages, for the PDF export).
// A plain class of the host, not an interface; the ledger and the failure
// switches know it by kDefaultIID.
class HOSTSDK_API UIDList {
public:
    enum { kDefaultIID = 20022 };

    // op 0: an empty list on the database (which may be null).
    explicit UIDList(IDataBase* dataBase);
    ~UIDList();
    UIDList(const UIDList&) = delete;
    UIDList& operator=(const UIDList&) = delete;

    // op 1: appends an id.
    void Append(UID id);
    // op 2: the number of ids.
    int32_t Length() const;

    // For the host, not recorded: the ids in order and the database.
    const std::vector<UID>& GetIDs() const { return fIDs; }
    IDataBase* GetDataBase() const { return fDataBase; }
    const std::string& GetLedgerName() const { return fName; }

private:
    IDataBase* fDataBase;
    std::vector<UID> fIDs;
    std::string fName;
};
