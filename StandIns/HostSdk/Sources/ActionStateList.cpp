/*
 * Keeps a list of actions, each with an enabled flag and a name, filled by AddAction, and answers
 * the host's list calls against it. Ops 1, 2, 3 and 5 each build a ledger record under the list's
 * name, check the failure switch for their op, and end through Finish, which passes true as its
 * last argument only in the switched case. AddAction and the state and name getters are not
 * recorded. Any index outside the list gives kInvalidActionID, kFalse, an empty string or
 * kFailure, without touching the vector.
 */
#include "ActionStateList.h"

#include "CallText.h"
#include "FailureSwitches.h"
#include "Ledger.h"
#include "LedgerCalls.h"

using namespace HostSdk;

namespace {

LedgerRecord ListRecord(const std::string& name, int op, const char* call,
                        const std::string& arguments)
{
    return CallRecord(name, ActionStateList::kDefaultIID, op, call, arguments);
}

// True when the failure switches make this op of the list's interface fail; the call then reports
// failure without reading or changing the entries.
bool Fails(int op)
{
    return FailureSwitches::Get().OpFails(ActionStateList::kDefaultIID, op);
}

}  // namespace

// The ledger names the list by its address, and the destructor's ForgetObject drops that name, so
// a later object at the same address gets its own.
ActionStateList::ActionStateList() : fName(Ledger::Get().NameObject(this, "actionStateList")) {}

ActionStateList::~ActionStateList()
{
    Ledger::Get().ForgetObject(this);
}

bool ActionStateList::IsIndex(int32_t index) const
{
    // The sign is checked first, so the cast to size_t cannot turn -1 into a huge value that
    // passes the size test.
    return index >= 0 && static_cast<size_t>(index) < fEntries.size();
}

void ActionStateList::AddAction(ActionID action, bool16 enabled, const PMString& name)
{
    // Any nonzero enabled value is stored as kTrue, so GetNthActionState answers only kTrue or
    // kFalse.
    fEntries.push_back({action, enabled ? kTrue : kFalse, name});
}

int32_t ActionStateList::Length() const
{
    LedgerRecord record = ListRecord(fName, 1, "Length", "");
    if (Fails(1))
        return Finish(record, 0, "0", true);
    const auto length = static_cast<int32_t>(fEntries.size());
    return Finish(record, length, std::to_string(length));
}

ActionID ActionStateList::GetNthAction(int32_t index) const
{
    LedgerRecord record = ListRecord(fName, 2, "GetNthAction", std::to_string(index));
    if (Fails(2))
        return Finish(record, kInvalidActionID, HexText(kInvalidActionID), true);
    const ActionID action = IsIndex(index) ? fEntries[index].action : kInvalidActionID;
    return Finish(record, action, HexText(action));
}

ErrorCode ActionStateList::SetNthActionState(int32_t index, bool16 enabled)
{
    LedgerRecord record = ListRecord(fName, 3, "SetNthActionState",
                                     JoinArguments({std::to_string(index), std::to_string(enabled)}));
    if (Fails(3))
        return Finish(record, kFailure, "kFailure", true);
    // An index out of range is a plain failure, recorded without the switched flag.
    if (!IsIndex(index))
        return Finish(record, kFailure, "kFailure");
    fEntries[index].enabled = enabled ? kTrue : kFalse;
    return Finish(record, kSuccess, "kSuccess");
}

bool16 ActionStateList::GetNthActionState(int32_t index) const
{
    return IsIndex(index) ? fEntries[index].enabled : kFalse;
}

ErrorCode ActionStateList::SetNthActionName(int32_t index, const PMString& name)
{
    LedgerRecord record = ListRecord(fName, 5, "SetNthActionName",
                                     JoinArguments({std::to_string(index), QuoteText(name)}));
    if (Fails(5))
        return Finish(record, kFailure, "kFailure", true);
    if (!IsIndex(index))
        return Finish(record, kFailure, "kFailure");
    fEntries[index].name = name;
    return Finish(record, kSuccess, "kSuccess");
}

PMString ActionStateList::GetNthActionName(int32_t index) const
{
    return IsIndex(index) ? fEntries[index].name : PMString();
}

const std::string& ActionStateList::GetLedgerName() const
{
    return fName;
}
