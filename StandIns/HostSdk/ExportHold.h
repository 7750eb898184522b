#pragma once
#include <mutex>
#include <string>

#include "HostSdkTypes.h"

namespace HostSdk {

// A seam for trying exports that meet: the PDF export, once its file is whole
// under its temporary name, can be held just before the rename that gives it
// its name, so that another process's export of the same name can run in
// between. With a gate set (the setting HOSTSDK_EXPORT_HOLD=FILE, a POSIX
// path, or Set), every export creates "FILE.held" when it gets there and waits
// until FILE exists (looking every 10 ms), then renames as ever; once FILE is
// there, exports go straight on. A gate never made stops holding after 60 s.
// Without a gate nothing waits. Safe from any thread.
class HOSTSDK_API ExportHold {
public:
    enum { kLookEveryMs = 10, kLongestHoldMs = 60000 };

    // The hold, set from HOSTSDK_EXPORT_HOLD at first use.
    static ExportHold& Get();

    void Set(const std::string& gate);
    void Clear();
    std::string GetGate();

    // The export's stop before its rename.
    void Wait();

private:
    ExportHold() = default;

    std::mutex fMutex;
    std::string fGate;
};

}  // namespace HostSdk
