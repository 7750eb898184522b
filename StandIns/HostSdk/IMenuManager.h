#pragma once
#include "PMString.h"
#include "IPMUnknown.h"

class HOSTSDK_API IMenuManager : public IPMUnknown {
public:
    enum { kDefaultIID = 53764 };

    // op 3: a menu item for an action under a menu path ("Main:&File") at a
    // position among the menu's items; `flags` and `group` are kept with it.
    virtual ErrorCode AddMenuItem(ActionID action, const PMString& menuPath, double position,
                                  int32_t flags, int32_t group) = 0;
};
