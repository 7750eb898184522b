#pragma once
#include "IPMUnknown.h"

// A document open in the host.
// The name, page, font and database operations come with the host's PDF
// export.
class HOSTSDK_API IDocument : public IPMUnknown {
public:
    enum { kDefaultIID = 20007 };
};
