#pragma once
#include <string>

#include "HostSdkTypes.h"

// The plug-in object: one static of each plug-in module, which the module's
// GetPlugIn returns.
class HOSTSDK_API PlugIn {
public:
    PlugIn(ClassID plugInID, const char* name);
    virtual ~PlugIn();
    PlugIn(const PlugIn&) = delete;
    PlugIn& operator=(const PlugIn&) = delete;

    ClassID GetPlugInID() const { return fID; }
    const char* GetName() const { return fName.c_str(); }

private:
    ClassID fID;
    std::string fName;
};

// The one function a plug-in module exports; the host finds it by this name.
extern "C" __attribute__((visibility("default"))) PlugIn* GetPlugIn();
typedef PlugIn* (*GetPlugInFunction)();
