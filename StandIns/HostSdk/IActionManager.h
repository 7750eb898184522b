#pragma once
#include "PMString.h"
#include "IPMUnknown.h"

// The host's actions. Its object also has the menu manager (IMenuManager)
// and the shortcut manager (IShortcutManager) through QueryInterface.
class HOSTSDK_API IActionManager : public IPMUnknown {
public:
    enum { kDefaultIID = 20004 };

    // op 3: adds an action of a component under a name in a keyboard-shortcut
    // area; `kind`, `userEditable`, `enablingInterface` and `visible` are kept
    // with it. kFailure when the action is known already.
    virtual ErrorCode AddAction(ClassID component, ActionID action, const PMString& name,
                                const PMString& area, int32_t kind, int32_t userEditable,
                                PMIID enablingInterface, int32_t visible) = 0;
    // op 8: whether the action is known.
    virtual bool16 IsValidAction(ActionID action) const = 0;
};
