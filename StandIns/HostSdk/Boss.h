#pragma once
#include <string>

#include "IPMUnknown.h"

namespace HostSdk {

// A host object around one plug-in implementation, made by a registered
// interface factory. The implementation's CPMUnknown base sends its
// references and queries here; the plug-in's references are recorded on the
// implementation's interface. The host holds the boss until it ends it.
class HOSTSDK_API Boss : public IPMUnknown {
public:
    // A boss with the implementation the registered factory makes; null
    // (recorded) when no registered factory has the id or it made nothing.
    static Boss* Create(ImplementationID implementation);
    // Deletes the implementation (running the plug-in's destructor), then the
    // boss, whatever references the plug-in still holds: those stay
    // outstanding in the ledger.
    void Destroy();

    // op 0: the implementation for its interface id, counted; else null.
    IPMUnknown* QueryInterface(PMIID interfaceID) const override;
    uint32_t AddRef() const override;
    uint32_t Release() const override;

    // For the host: the implementation, no reference counted.
    IPMUnknown* GetImplementation() const { return fImplementation; }
    PMIID GetInterfaceID() const { return fInterfaceID; }
    ImplementationID GetImplementationID() const { return fImplementationID; }
    const std::string& GetLedgerName() const { return fName; }
    // The references the plug-in holds now.
    uint32_t GetReferenceCount() const;

private:
    Boss(ImplementationID implementation, PMIID interfaceID);
    ~Boss() override;
    Boss(const Boss&) = delete;
    Boss& operator=(const Boss&) = delete;

    struct Counter;
    ImplementationID fImplementationID;
    PMIID fInterfaceID;
    std::string fName;
    IPMUnknown* fImplementation = nullptr;
    Counter* fCounter;
};

}  // namespace HostSdk
