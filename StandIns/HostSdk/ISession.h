#pragma once
#include "IPMUnknown.h"

class IActiveContext;
class IApplication;

// The execution-context session: the host's root object.
class HOSTSDK_API ISession : public IPMUnknown {
public:
    enum { kDefaultIID = 20001 };

    // op 3: a counted reference, or null.
    virtual IActiveContext* QueryActiveContext() const = 0;
    // op 6: a counted reference, or null.
    virtual IApplication* QueryApplication() const = 0;
};

// The session, borrowed (no reference to give back), or null.
HOSTSDK_API ISession* GetExecutionContextSession();
