#pragma once
#include "IPMUnknown.h"

class IDocument;

class HOSTSDK_API IDocumentUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 118846 };

    // op 4: the front document as a counted reference, or null when no
    // document is open.
    virtual IDocument* QueryFrontDocument() const = 0;
};
