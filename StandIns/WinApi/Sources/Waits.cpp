// WaitForSingleObject: each kind of waitable object says what waiting means.
#include <windows.h>

#include "StandInWaitable.h"

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    StandIn::HandleObject* object = StandIn::LookupHandle(handle);
    if (!object)
        return WAIT_FAILED;
    StandIn::WaitableObject* waitable = object->AsWaitable();
    if (!waitable) {
        StandIn::Fail(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return waitable->Wait(milliseconds);
}
