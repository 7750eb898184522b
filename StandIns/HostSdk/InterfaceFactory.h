#pragma once
#include "HostSdkTypes.h"

class IPMUnknown;

// How a plug-in makes its implementations. Each factory is a static of the
// plug-in's module: it puts itself on the SDK's list when the module loads
// and takes itself off when it unloads; the host registers the listed
// factories after GetPlugIn.
class HOSTSDK_API InterfaceFactory {
public:
    // Makes the implementation over the host's boss; null when it cannot.
    typedef IPMUnknown* (*CreateFunction)(IPMUnknown* boss);

    InterfaceFactory(ImplementationID implementation, PMIID interfaceID, CreateFunction create);
    ~InterfaceFactory();
    InterfaceFactory(const InterfaceFactory&) = delete;
    InterfaceFactory& operator=(const InterfaceFactory&) = delete;

    ImplementationID GetImplementationID() const { return fImplementation; }
    // The interface the implementation offers (IActionComponent,
    // IStartupShutdownService).
    PMIID GetInterfaceID() const { return fInterfaceID; }
    IPMUnknown* CreateInstance(IPMUnknown* boss) const { return fCreate(boss); }

private:
    ImplementationID fImplementation;
    PMIID fInterfaceID;
    CreateFunction fCreate;
};
