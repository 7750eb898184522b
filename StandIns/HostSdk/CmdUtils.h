#pragma once
#include "HostSdkTypes.h"

class ICommand;

class HOSTSDK_API CmdUtils {
public:
    // The class of the PDF export command.
    enum { kPDFExportCmdBoss = 9477 };

    // A new command of the class as a counted reference (the command goes with
    // its last reference on any of its interfaces), or null for a class the
    // host does not know.
    static ICommand* CreateCommand(ClassID commandClass);
    // Runs the command: kSuccess (0), or kFailure for a null command or one
    // that failed. The PDF export writes its PDF (IPDFExportPrefs.h says
    // what it needs and what it writes).
    static ErrorCode ProcessCommand(ICommand* command);
};
