#pragma once
#include "IPMUnknown.h"

// The host's utility interfaces (IDocumentUtils, IShortcutUtils,
// IModalStateUtils) by id.
class HOSTSDK_API UtilsBoss {
public:
    // A counted reference, or null for an id the host does not offer.
    static IPMUnknown* QueryUtils(PMIID interfaceID);
};
