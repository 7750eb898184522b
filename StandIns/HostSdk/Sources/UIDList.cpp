/*
 * A list of UIDs that records its own calls: construction, Append and Length each write one ledger
 * record under the name the ledger gave the list. The destructor drops that name. Failure switches
 * on op 1 and op 2 make Append drop the id and make Length report 0.
 */
#include "UIDList.h"

#include "CallText.h"
#include "FailureSwitches.h"
#include "Ledger.h"
#include "LedgerCalls.h"

using namespace HostSdk;

namespace {

LedgerRecord ListRecord(const std::string& name, int op, const char* call,
                        const std::string& arguments)
{
    return CallRecord(name, UIDList::kDefaultIID, op, call, arguments);
}

bool Fails(int op)
{
    return FailureSwitches::Get().OpFails(UIDList::kDefaultIID, op);
}

}  // namespace

UIDList::UIDList(IDataBase* dataBase)
    : fDataBase(dataBase), fName(Ledger::Get().NameObject(this, "uidList"))
{
    // The arguments name the database, or "null" for a null pointer; the result is the list's own
    // name.
    LedgerRecord record = ListRecord(fName, 0, "UIDList", Ledger::Get().NameOf(dataBase));
    record.result = fName;
    Ledger::Get().Record(record);
}

UIDList::~UIDList()
{
    Ledger::Get().ForgetObject(this);
}

void UIDList::Append(UID id)
{
    LedgerRecord record = ListRecord(fName, 1, "Append", std::to_string(id));
    if (Fails(1)) {
        record.result = "not appended (switched)";
    } else {
        fIDs.push_back(id);
        record.result = "appended";
    }
    Ledger::Get().Record(record);
}

int32_t UIDList::Length() const
{
    LedgerRecord record = ListRecord(fName, 2, "Length", "");
    const bool switched = Fails(2);
    // A switched Length reports 0 but leaves the stored ids as they are.
    const int32_t length = switched ? 0 : static_cast<int32_t>(fIDs.size());
    record.result = std::to_string(length) + (switched ? " (switched)" : "");
    Ledger::Get().Record(record);
    return length;
}
