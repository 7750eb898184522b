#pragma once
#include <functional>

#include "GPathName.h"
#include "GProcessInfo.h"

// The Windows answers of GProcessInfo: memory from the extended memory
// status; processes either from the terminal server's list restricted to the
// calling user's security identifier, or from a process snapshot, each
// process opened and its main module's file name read.
class PWinProcessInfo : public GProcessInfo {
public:
    PWinProcessInfo() = default;

    int64_t GetTotalMemory() override;
    int64_t GetAvailableMemory() override;
    int64_t GetFreeMemory() override;
    void GetProcessIDs(const GString& imageName, GTable<int32_t>& ids,
                       bool currentUserOnly) override;
    void GetProcessNames(GTable<GString>& names, bool currentUserOnly) override;
    int32_t GetCurrentProcessID() override;
    bool IsProcessRunning(int32_t processID) override;
    GTable<int32_t> GetChildProcessIDs(int32_t processID) override;

    // The executable file of the calling process.
    virtual GPathName GetApplicationPath();

private:
    // Called with the image name and id of every process a way reaches, in
    // its order.
    using ProcessVisitor = std::function<void(const GString& imageName, int32_t processID)>;
    static void VisitProcesses(bool currentUserOnly, const ProcessVisitor& visit);
    // The terminal server's processes of the calling user; none when the
    // service or the user's identity cannot be asked.
    static void VisitUserProcesses(const ProcessVisitor& visit);
    // Every process that can be opened and whose executable can be read.
    static void VisitOpenableProcesses(const ProcessVisitor& visit);
    // Every snapshot entry's id and parent id; raises PWin32SystemException
    // when no snapshot can be taken.
    static void VisitSnapshot(const std::function<void(int32_t id, int32_t parentID)>& visit);
    static int64_t PhysicalMemory(bool total);
};
