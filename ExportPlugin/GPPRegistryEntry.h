#pragma once
#include "GPathName.h"
#include "GString.h"

// One Ostrane as the printer processor's registry describes it (GPPRegistry):
// its application, its package, the printer processor's virtual-printer
// flag (carried, not used here), whether it takes jobs from the plug-in,
// the name the export dialog shows, a further name and its icon. Everything
// empty or false after construction.
class GPPRegistryEntry {
public:
    GPathName mApplicationPath;
    GPathName mContextFilePath;
    bool mIsVirtualPrinter = false;
    bool mIsPlugin = false;
    GString mPDFSettings;
    GString mOstraneName;
    GPathName mOstraneIconPath;
};
