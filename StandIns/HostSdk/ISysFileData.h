#pragma once
#include "IPMUnknown.h"

class IDFile;

// The file a command writes.
class HOSTSDK_API ISysFileData : public IPMUnknown {
public:
    enum { kDefaultIID = 3587 };

    // op 3: the file, by its Windows path.
    virtual void Set(const IDFile& file) = 0;
};
