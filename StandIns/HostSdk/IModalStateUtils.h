#pragma once
#include "IPMUnknown.h"

// What the host keeps aside while a plug-in's modal window runs.
class HOSTSDK_API IModalStateUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 1665 };

    // op 7: keeps the host's state; a non-zero token for op 8 (0 on failure).
    virtual int32_t SaveModalState() = 0;
    // op 8: gives back the state of a token op 7 handed out and not yet taken
    // back; kFailure for any other value.
    virtual ErrorCode RestoreModalState(int32_t token) = 0;
};
