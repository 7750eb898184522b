#pragma once
// The base of the host's own objects: a name in the ledger, the references
// the plug-in holds on them, and the recorded IPMUnknown operations.
#include <atomic>
#include <string>

#include "CallText.h"
#include "FailureSwitches.h"
#include "IPMUnknown.h"
#include "Ledger.h"

namespace HostSdk {

// The references the plug-in holds on one object. The host's own hold on its
// objects is not counted: the ledger balances the plug-in's.
class HostReferences {
public:
    virtual ~HostReferences() = default;
    void TakeReference() const { ++fCount; }
    // The count after giving one back; `over` when none was held.
    uint32_t GiveReference(bool& over) const
    {
        uint32_t count = fCount.load();
        over = count == 0;
        while (count > 0 && !fCount.compare_exchange_weak(count, count - 1)) {
        }
        return over ? 0 : count - 1;
    }
    uint32_t GetReferenceCount() const { return fCount.load(); }

private:
    mutable std::atomic<uint32_t> fCount{0};
};

inline std::string ReferenceKey(PMIID id)
{
    return std::to_string(id);
}

// Completes and records the call that hands `object` out as interface `id`:
// null stays null, a switch on the hand-out makes it null, and otherwise a
// reference is counted on it.
inline IPMUnknown* HandOut(LedgerRecord& record, IPMUnknown* object, PMIID id)
{
    bool switched = false;
    if (object != nullptr && FailureSwitches::Get().HandOutFails(id)) {
        object = nullptr;
        switched = true;
    }
    if (object != nullptr) {
        dynamic_cast<const HostReferences&>(*object).TakeReference();
        record.reference = 1;
        record.referenceKey = ReferenceKey(id);
    }
    record.result = Ledger::Get().NameOf(object) + (switched ? " (switched)" : "");
    Ledger::Get().Record(record);
    return object;
}

template <class Interface>
class HostObject : public Interface, public HostReferences {
public:
    explicit HostObject(const char* kind)
        : fName(Ledger::Get().NameObject(static_cast<const IPMUnknown*>(this), kind))
    {
    }
    ~HostObject() override { Ledger::Get().ForgetObject(static_cast<const IPMUnknown*>(this)); }
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    const std::string& GetLedgerName() const { return fName; }

    IPMUnknown* QueryInterface(PMIID id) const override
    {
        LedgerRecord record = Begin(0, "QueryInterface", IdText(id));
        if (Fails(0))
            return Switched(record, nullptr);
        return HandOut(record, FindInterface(id), id);
    }

    uint32_t AddRef() const override
    {
        LedgerRecord record = Begin(1, "AddRef", "");
        TakeReference();
        const uint32_t count = GetReferenceCount();
        record.result = std::to_string(count);
        record.reference = 1;
        record.referenceKey = ReferenceKey(Interface::kDefaultIID);
        Ledger::Get().Record(record);
        return count;
    }

    uint32_t Release() const override
    {
        LedgerRecord record = Begin(2, "Release", "");
        bool over = false;
        const uint32_t count = GiveReference(over);
        record.result = over ? "over-released" : std::to_string(count);
        record.reference = -1;
        record.referenceKey = ReferenceKey(Interface::kDefaultIID);
        Ledger::Get().Record(record);
        if (count == 0 && !over && DeletesAtZero())
            delete this;
        return count;
    }

protected:
    LedgerRecord Begin(int op, const char* call, const std::string& arguments) const
    {
        LedgerRecord record;
        record.object = fName;
        record.interfaceID = Interface::kDefaultIID;
        record.op = op;
        record.call = call;
        record.arguments = arguments;
        return record;
    }
    // Whether a switch fails op `op` of this interface (counted as a call).
    bool Fails(int op) const { return FailureSwitches::Get().OpFails(Interface::kDefaultIID, op); }
    // Records a call a switch failed, with its failure value.
    template <class Value>
    Value Switched(LedgerRecord& record, Value value, const std::string& text = "null") const
    {
        record.result = text + " (switched)";
        Ledger::Get().Record(record);
        return value;
    }
    template <class Value>
    Value Done(LedgerRecord& record, Value value, const std::string& text) const
    {
        record.result = text;
        Ledger::Get().Record(record);
        return value;
    }

    // The object's interfaces by id; itself for its own.
    virtual IPMUnknown* FindInterface(PMIID id) const
    {
        return id == Interface::kDefaultIID
                   ? const_cast<IPMUnknown*>(static_cast<const IPMUnknown*>(this))
                   : nullptr;
    }
    // Objects made for the plug-in alone (streams) go with their last
    // reference; the host's standing objects stay.
    virtual bool DeletesAtZero() const { return false; }

private:
    std::string fName;
};

}  // namespace HostSdk
