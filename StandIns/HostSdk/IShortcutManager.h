#pragma once
#include "PMString.h"
#include "IPMUnknown.h"
#include "VirtualKey.h"

class HOSTSDK_API IShortcutManager : public IPMUnknown {
public:
    enum { kDefaultIID = 53763 };

    // op 3: assigns a key with modifiers (ShortcutModifiers) to an action in
    // a shortcut context ("DefaultContext"), replacing the action's shortcut
    // in that context. kFailure for an unknown action or no key.
    virtual ErrorCode AddShortcut(ActionID action, const PMString& context, const VirtualKey& key,
                                  int16_t modifiers) = 0;
};
