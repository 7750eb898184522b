#pragma once
// The stand-in's side of WaitForSingleObject: every kind of object that can
// be waited on derives from WaitableObject and says what waiting means for it.
// Not part of the Windows API.
#include "StandIn.h"

namespace StandIn {

class WaitableObject : public HandleObject {
public:
    // WAIT_OBJECT_0, WAIT_ABANDONED or WAIT_TIMEOUT; WAIT_FAILED with the
    // last error set. INFINITE waits without limit.
    virtual DWORD Wait(DWORD milliseconds) = 0;

    WaitableObject* AsWaitable() final { return this; }
};

}  // namespace StandIn
