#include "Boss.h"

#include "FactoryList.h"
#include "HostObject.h"
#include "IActionComponent.h"
#include "IStartupShutdownService.h"
#include "InterfaceFactory.h"
#include "LedgerCalls.h"

namespace HostSdk {

struct Boss::Counter : HostReferences {};

namespace {

// The ledger name's kind, giving names such as "actionComponent#1", "startupService#2" or
// "boss#3".
std::string KindOf(PMIID interfaceID)
{
    if (interfaceID == IActionComponent::kDefaultIID)
        return "actionComponent";
    if (interfaceID == IStartupShutdownService::kDefaultIID)
        return "startupService";
    return "boss";
}

}  // namespace

// Wraps one plug-in implementation in a host-side object. Create finds the registered factory for
// an implementation id, makes a Boss named in the ledger after the interface that factory offers,
// and asks the factory for the implementation over it. QueryInterface hands out that
// implementation only for the boss's one interface id, and together with AddRef and Release it
// counts references in a Counter, logging each with +1 or -1 on the interface's reference key so
// the ledger can balance them. Destroy logs the remaining count, then deletes the implementation
// and the boss itself.
Boss::Boss(ImplementationID implementation, PMIID interfaceID)
    : fImplementationID(implementation),
      fInterfaceID(interfaceID),
      fName(Ledger::Get().NameObject(static_cast<const IPMUnknown*>(this), KindOf(interfaceID))),
      fCounter(new Counter())
{
}

Boss::~Boss()
{
    Ledger::Get().ForgetObject(static_cast<const IPMUnknown*>(this));
    delete fCounter;
}

Boss* Boss::Create(ImplementationID implementation)
{
    LedgerRecord record;
    record.object = "HostApp";
    record.call = "CreateInstance";
    record.arguments = HexText(implementation);
    // Only registered factories count; an id without one makes no boss, only a record that says
    // why.
    const InterfaceFactory* factory = FactoryList::Get().FindRegistered(implementation);
    if (factory == nullptr) {
        record.result = "null (no registered factory)";
        Ledger::Get().Record(record);
        return nullptr;
    }
    // The boss exists before the factory runs because the factory receives it as the
    // implementation's boss.
    auto* boss = new Boss(implementation, factory->GetInterfaceID());
    try {
        // A throwing factory is caught so that no boss is left behind; the record is written
        // before the boss is deleted.
        boss->fImplementation = factory->CreateInstance(boss);
    } catch (...) {
        // A host would not survive this; the stand-in records it.
        boss->fImplementation = nullptr;
        record.result = "null (an exception left the factory)";
        Ledger::Get().Record(record);
        delete boss;
        return nullptr;
    }
    if (boss->fImplementation == nullptr) {
        record.result = "null (the factory made nothing)";
        Ledger::Get().Record(record);
        delete boss;
        return nullptr;
    }
    // The implementation answers for the boss under the boss's name.
    Ledger::Get().AddAlias(boss->fImplementation, boss->fName);
    record.result = boss->fName;
    Ledger::Get().Record(record);
    return boss;
}

void Boss::Destroy()
{
    LedgerRecord record;
    record.object = "HostApp";
    record.call = "DestroyInstance";
    record.arguments = fName;
    // Logged before anything is deleted, so a nonzero count shows references the plug-in never
    // gave back.
    record.result = std::to_string(fCounter->GetReferenceCount()) + " plug-in references held";
    Ledger::Get().Record(record);
    if (fImplementation != nullptr) {
        // The implementation's alias is forgotten before it is deleted, so its address no longer
        // answers to the boss's name.
        Ledger::Get().ForgetObject(fImplementation);
        delete fImplementation;
    }
    // The boss is gone after this; callers must not use the pointer again.
    delete this;
}

IPMUnknown* Boss::QueryInterface(PMIID interfaceID) const
{
    LedgerRecord record = CallRecord(fName, fInterfaceID, 0, "QueryInterface", IdText(interfaceID));
    IPMUnknown* found = nullptr;
    // A switched op 0 gives null for any id. Otherwise only the boss's own id finds the
    // implementation, and a hand-out switch for that id can still turn it into null. Either switch
    // adds " (switched)" to the result.
    bool switched = FailureSwitches::Get().OpFails(fInterfaceID, 0);
    if (!switched && interfaceID == fInterfaceID) {
        found = fImplementation;
        switched = FailureSwitches::Get().HandOutFails(interfaceID);
        if (switched)
            found = nullptr;
    }
    // A reference is counted only for a non-null answer, so a failed query leaves the balance
    // untouched.
    if (found != nullptr) {
        fCounter->TakeReference();
        record.reference = 1;
        record.referenceKey = ReferenceKey(fInterfaceID);
    }
    record.result = (found != nullptr ? fName : std::string("null")) + (switched ? " (switched)" : "");
    Ledger::Get().Record(record);
    return found;
}

uint32_t Boss::AddRef() const
{
    fCounter->TakeReference();
    // The count is read after the increment, so the first AddRef after one QueryInterface answers
    // 2.
    const uint32_t count = fCounter->GetReferenceCount();
    LedgerRecord record = CallRecord(fName, fInterfaceID, 1, "AddRef", std::string());
    record.result = std::to_string(count);
    record.reference = 1;
    record.referenceKey = ReferenceKey(fInterfaceID);
    Ledger::Get().Record(record);
    return count;
}

uint32_t Boss::Release() const
{
    bool over = false;
    const uint32_t count = fCounter->GiveReference(over);
    LedgerRecord record = CallRecord(fName, fInterfaceID, 2, "Release", std::string());
    // An over-release is shown in place of a count, yet the record still carries -1 for the
    // balance.
    record.result = over ? "over-released" : std::to_string(count);
    record.reference = -1;
    record.referenceKey = ReferenceKey(fInterfaceID);
    Ledger::Get().Record(record);
    return count;
}

uint32_t Boss::GetReferenceCount() const
{
    return fCounter->GetReferenceCount();
}

}  // namespace HostSdk
