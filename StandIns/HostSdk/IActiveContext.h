#pragma once
#include "IPMUnknown.h"

// The context the user works in (front document, selection); the plug-in
// only hands it back to the host.
class HOSTSDK_API IActiveContext : public IPMUnknown {
public:
    enum { kDefaultIID = 20003 };
};
