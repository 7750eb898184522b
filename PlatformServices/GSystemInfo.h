#pragma once
#include "GPathName.h"
#include "GString.h"

// A plain-text report on the machine (processor, operating system, memory),
// a DLL lookup and the version text of a file. Each report appends lines of
// label, tab, value and line feed, and ends with a line holding only a tab.
// One process-wide instance, installed by the platform layer (SetInstance
// owns it and deletes the one it replaces); null until then.
class GSystemInfo {
public:
    GSystemInfo() = default;

    virtual void GetProcessorInfo(GString& report) = 0;
    virtual void GetOSVersionInfo(GString& report) = 0;
    virtual void GetMemoryInfo(GString& report) = 0;
    // The first of folder/name, the system folder's and the Windows folder's
    // that exists as a file, with the extension "dll"; else the empty path.
    virtual GPathName FindDLL(const GPathName& folder, const GString& name) = 0;
    // The product version "a.b.c.d", followed by " / " and the file version
    // when that differs; empty when the file has no version resource.
    virtual GString GetFileVersion(const GPathName& path) = 0;

    // The names the Win32 layer gives the same operations.
    void AppendProcessorInfo(GString& report) { GetProcessorInfo(report); }
    void AppendOSInfo(GString& report) { GetOSVersionInfo(report); }
    void AppendMemoryInfo(GString& report) { GetMemoryInfo(report); }
    GPathName FindLibrary(const GPathName& folder, const GString& name) { return FindDLL(folder, name); }
    GString GetFileVersionText(const GPathName& path) { return GetFileVersion(path); }

    static GSystemInfo* GetInstance() { return sInstance; }
    static void SetInstance(GSystemInfo* instance);

protected:
    GSystemInfo(const GSystemInfo&) = default;
    GSystemInfo& operator=(const GSystemInfo&) = default;
    virtual ~GSystemInfo();

private:
    static GSystemInfo* sInstance;
};
