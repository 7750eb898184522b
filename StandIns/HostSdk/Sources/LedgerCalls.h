#pragma once
#include <string>

#include "Ledger.h"

// How the host's objects and functions write their calls to the ledger.
namespace HostSdk {

// A call `call` on `object` through `interfaceID`, op `op` (-1 for a
// function), its result still to come.
inline LedgerRecord CallRecord(const std::string& object, PMIID interfaceID, int op,
                               const std::string& call, const std::string& arguments)
{
    LedgerRecord record;
    record.object = object;
    record.interfaceID = interfaceID;
    record.op = op;
    record.call = call;
    record.arguments = arguments;
    return record;
}

// A call of a host function, which is its own object.
inline LedgerRecord FunctionRecord(const char* function, PMIID id, const std::string& arguments)
{
    return CallRecord(function, id, -1, function, arguments);
}

// Records the call with its result text (marked when a failure switch gave
// it) and hands back the value.
template <class Value>
Value Finish(LedgerRecord& record, Value value, const std::string& text, bool switched = false)
{
    record.result = switched ? text + " (switched)" : text;
    Ledger::Get().Record(record);
    return value;
}

}  // namespace HostSdk
