#pragma once
#include <string>

#include "HostSdkTypes.h"
#include "VirtualKey.h"

namespace HostSdk {

// The text form of shortcuts: "Ctrl+Alt+Shift+E" (IShortcutUtils op 5 gives
// the grammar).
class HOSTSDK_API ShortcutText {
public:
    // False for a text outside the grammar; the outputs are then untouched.
    static bool Parse(const std::u16string& text, VirtualKey& key, int16_t& modifiers,
                      bool& namedKey);
    // Modifiers in the order Ctrl, Alt, Shift, then the key; empty for a key
    // of kind kNone.
    static std::string Format(const VirtualKey& key, int16_t modifiers);
};

}  // namespace HostSdk
