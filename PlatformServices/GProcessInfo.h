#pragma once
#include <cstdint>

#include "GString.h"
#include "GTable.h"

// What the framework asks of the machine's processes: memory figures, the
// processes running an image of a name, whether a process runs, its children
// and the own id. One process-wide instance, installed by the platform layer
// (SetInstance owns it and deletes the one it replaces); null until then.
//
// Image names compare exactly, case included. With currentUserOnly the
// processes come from the terminal server's list, restricted to the calling
// user's; otherwise from a snapshot of all processes, leaving out those that
// cannot be opened (other users', protected ones). A snapshot that cannot be
// taken raises PWin32SystemException.
class GProcessInfo {
public:
    GProcessInfo() = default;
    GProcessInfo(const GProcessInfo&) = default;
    GProcessInfo& operator=(const GProcessInfo&) = default;
    virtual ~GProcessInfo();

    // Physical memory in bytes; 0 when the system cannot tell.
    virtual int64_t GetTotalMemory() = 0;
    virtual int64_t GetAvailableMemory() = 0;
    // The same figure as GetAvailableMemory.
    virtual int64_t GetFreeMemory() = 0;
    // Empties ids first.
    virtual void GetProcessIDs(const GString& imageName, GTable<int32_t>& ids,
                               bool currentUserOnly) = 0;
    // Empties names first; the image name of every process the same way reaches.
    virtual void GetProcessNames(GTable<GString>& names, bool currentUserOnly) = 0;
    virtual int32_t GetCurrentProcessID() = 0;
    virtual bool IsProcessRunning(int32_t processID) = 0;
    // The processes whose parent is that process, in snapshot order.
    virtual GTable<int32_t> GetChildProcessIDs(int32_t processID) = 0;

    // The names the Win32 layer gives the memory figures.
    int64_t GetTotalPhysicalMemory() { return GetTotalMemory(); }
    int64_t GetAvailablePhysicalMemory() { return GetAvailableMemory(); }

    static GProcessInfo* GetInstance() { return sProcessInfo; }
    static void SetInstance(GProcessInfo* instance);

private:
    static GProcessInfo* sProcessInfo;
};
