#pragma once
#include <cstdint>

#include "GString.h"
#include "GTable.h"

class GExternalProcessImp;
class GPathName;

// Another program: started by this object (Run), or a process that already
// runs, attached to by its id. Every member forwards to the platform's
// implementation, which the object owns; failures are told by the results,
// nothing is raised.
class GExternalProcess {
public:
    // Values outside these mean normal priority.
    enum Priority {
        cRealTimePriority = -20,
        cHighPriority = -19,
        cAboveNormalPriority = -10,
        cNormalPriority = 0,
        cBelowNormalPriority = 10,
        cIdlePriority = 20
    };

    // No process yet.
    GExternalProcess();
    // The process with that id, which already runs.
    explicit GExternalProcess(int32_t processID);
    // Closes the handles; the process goes on running.
    ~GExternalProcess();
    GExternalProcess(const GExternalProcess&) = delete;
    GExternalProcess& operator=(const GExternalProcess&) = delete;

    // Starts the program with the arguments (each reaches the program as it
    // is given, unless argumentsQuoted says they are command-line text
    // already), in the working folder when it is not empty (else in the
    // caller's). False when the program does not exist or cannot be started;
    // a batch file ("bat") goes to the command interpreter.
    bool Run(const GPathName& program, const GTable<GString>& arguments, bool showWindow,
             bool argumentsQuoted, const GPathName& workingFolder);
    // Whether the process still runs; once it has ended its exit code is kept
    // for GetReturnValue. False also when the process cannot be asked.
    bool IsRunning();
    // The exit code IsRunning kept; 0 before.
    int32_t GetReturnValue();
    // False when the process cannot be opened or refuses the change.
    bool SetPriority(Priority priority);
    // Ends the process (by its id) with exit code 0; false when it cannot be
    // opened or ended, or has ended already.
    bool TerminateProcess();
    // Forgets the handles; the process goes on running.
    void DetachProcess();
    // 0 when there is none.
    int32_t GetProcessID();
    // The process's children, in the order of the system's process list.
    GTable<int32_t> GetChildProcessIDs();

private:
    GExternalProcessImp* mImp;  // owned
};
