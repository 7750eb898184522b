#pragma once
#include "IPMUnknown.h"

class PMString;

// A document open in the host. Its pages (IPageList) and fonts
// (IUsedFontList) come through QueryInterface, its database through
// GetDataBase (IDataBase.h).
class HOSTSDK_API IDocument : public IPMUnknown {
public:
    enum { kDefaultIID = 20007 };

    // op 15: the document's name ("Brochure.final.indd").
    virtual void GetName(PMString& name) const = 0;
};
