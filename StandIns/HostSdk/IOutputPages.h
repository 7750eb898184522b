#pragma once
#include "IPMUnknown.h"

class PMString;
class UIDList;

// The pages a command exports.
class HOSTSDK_API IOutputPages : public IPMUnknown {
public:
    enum { kDefaultIID = 90904 };

    // op 10: the pages (a copy of the list, whose database names the
    // document) and whether they go out as spreads. kFailure for a list
    // without a database.
    virtual ErrorCode InitializeFrom(const UIDList& pages, bool16 spreads) = 0;
    // op 27: the name the export gives the document (the PDF's title).
    virtual void SetName(const PMString& name) = 0;
};
