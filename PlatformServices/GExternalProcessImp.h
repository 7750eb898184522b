#pragma once
#include <cstdint>

#include "GExternalProcess.h"
#include "GNonCopyable.h"
#include "GPathName.h"
#include "GString.h"
#include "GTable.h"

// The platform's side of GExternalProcess: one program this object started,
// or one process it was attached to by id. Each slot implements the
// GExternalProcess member of the same name.
class GExternalProcessImp : private GNonCopyable {
public:
    GExternalProcessImp() = default;
    virtual ~GExternalProcessImp() = default;

    virtual bool Run(const GPathName& program, const GTable<GString>& arguments, bool showWindow,
                     bool argumentsQuoted, const GPathName& workingFolder) = 0;
    virtual bool IsRunning() = 0;
    virtual int32_t GetReturnValue() = 0;
    virtual bool SetPriority(GExternalProcess::Priority priority) = 0;
    virtual bool TerminateProcess() = 0;
    virtual void DetachProcess() = 0;
    virtual int32_t GetProcessID() = 0;
    virtual GTable<int32_t> GetChildProcessIDs() = 0;
};
