#pragma once
#include "IPMUnknown.h"

// A host command, made by CmdUtils::CreateCommand and run by
// CmdUtils::ProcessCommand. The PDF export command (class 9477) also has its
// export preferences (IPDFExportPrefs), its output file (ISysFileData) and
// its page list (IOutputPages) through QueryInterface.
class HOSTSDK_API ICommand : public IPMUnknown {
public:
    enum { kDefaultIID = 20020 };
};
