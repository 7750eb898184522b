#pragma once
#include "GNonCopyable.h"
#include "GPathName.h"

// Lets the platform keep file-system information about a path while the
// object lives (Windows keeps none). The path must outlive the object.
class GPathNameCacheEnabler : private GNonCopyable {
public:
    explicit GPathNameCacheEnabler(const GPathName& path) : mPath(&path) { mPath->StartCaching(); }
    ~GPathNameCacheEnabler() { mPath->StopCaching(); }

private:
    const GPathName* mPath;
};
