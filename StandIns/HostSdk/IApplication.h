#pragma once
#include "IPMUnknown.h"

class IActionManager;

class HOSTSDK_API IApplication : public IPMUnknown {
public:
    enum { kDefaultIID = 20002 };

    // op 14: a counted reference, or null.
    virtual IActionManager* QueryActionManager() const = 0;
};
