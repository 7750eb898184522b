#pragma once
#include "PMString.h"
#include "IPMUnknown.h"
#include "VirtualKey.h"

class HOSTSDK_API IShortcutUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 90379 };

    // op 5: parses a shortcut text: modifiers "Ctrl", "Alt" and "Shift" in any
    // order, each at most once, then one key (a letter, a digit, a
    // punctuation character, or a named key: "F1" to "F15", "Tab", "Enter",
    // "Esc", "Space", "Backspace", "Delete", "Insert", "Home", "End",
    // "PageUp", "PageDown", "Left", "Right", "Up", "Down"), joined by '+';
    // names ignore ASCII case. Writes the key, the modifier bits and whether
    // the key is a named one; kFailure (writing a key of kind kNone, no
    // modifiers and kFalse) for anything else.
    virtual ErrorCode ParseShortcutString(const PMString& text, VirtualKey* key,
                                          int16_t* modifiers, bool16* namedKey) const = 0;
};
