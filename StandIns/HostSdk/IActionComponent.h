#pragma once
#include "IPMUnknown.h"

class ActionStateList;

// The plug-in's side of its actions.
class HOSTSDK_API IActionComponent : public IPMUnknown {
public:
    enum { kDefaultIID = 20010 };

    // op 3: sets the states and names of the list's entries that are its own.
    virtual void RefreshActionStates(ActionStateList& list) = 0;
    // op 4: the user chose the action.
    virtual void PerformAction(ActionID action) = 0;
};
