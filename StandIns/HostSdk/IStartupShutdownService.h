#pragma once
#include "IPMUnknown.h"

// Called once at the host's start-up and once at its shut-down.
class HOSTSDK_API IStartupShutdownService : public IPMUnknown {
public:
    enum { kDefaultIID = 20011 };

    // op 3, op 4.
    virtual void OnStartup() = 0;
    virtual void OnShutdown() = 0;
};
