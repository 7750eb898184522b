#pragma once
#include <mutex>
#include <vector>

#include "HostSdkTypes.h"

class InterfaceFactory;

namespace HostSdk {

// The interface factories of loaded plug-in modules, in the order they
// listed themselves, and those the host registered. A factory of a module
// being unloaded takes itself off both lists.
class HOSTSDK_API FactoryList {
public:
    static FactoryList& Get();

    // The factories' own calls.
    void Add(const InterfaceFactory* factory);
    void Remove(const InterfaceFactory* factory);

    // Registers the listed factories that are not registered yet, each
    // recorded in the ledger; their number.
    size_t RegisterListed();
    // The host lets go of every registered factory (before unloading).
    void UnregisterAll();
    std::vector<const InterfaceFactory*> GetRegistered() const;
    const InterfaceFactory* FindRegistered(ImplementationID implementation) const;
    size_t GetListedCount() const;

private:
    FactoryList() = default;

    mutable std::mutex fMutex;
    std::vector<const InterfaceFactory*> fListed;
    std::vector<const InterfaceFactory*> fRegistered;
};

}  // namespace HostSdk
