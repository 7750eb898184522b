#pragma once
// The stand-in's own view of processes, read from /proc, shared by its
// process, snapshot and terminal-services calls and by their tests. Not part
// of the Windows API.
#include <sys/types.h>

#include <string>
#include <vector>

#include "StandIn.h"
#include "securitybaseapi.h"

namespace StandIn {

// What /proc/<pid>/stat tells of a process.
struct ProcessRecord {
    DWORD id = 0;
    DWORD parentId = 0;
    DWORD threads = 0;
    char state = '?';       // 'Z' for a zombie, 'X' for a dead one
    unsigned flags = 0;     // the kernel's task flags (0x200000: kernel thread)
    std::string shortName;  // the kernel's name, cut at 15 bytes
    bool IsGone() const { return state == 'Z' || state == 'X'; }
    bool IsKernelThread() const { return (flags & 0x00200000u) != 0; }
};

// The ids under /proc, ascending; false (errno kept) when /proc cannot be read.
bool ListProcessIds(std::vector<DWORD>& ids);
// False when the process is gone or its record cannot be read.
bool ReadProcessRecord(DWORD id, ProcessRecord& record);
// The effective user id from /proc/<pid>/status; false when gone.
bool ReadProcessOwner(DWORD id, uid_t& owner);
// The executable's POSIX path; false (errno kept) when it cannot be read.
bool ReadImagePath(DWORD id, std::string& path);
// The leaf of the executable's path, or the short name when it cannot be read.
std::u16string ImageLeaf(const ProcessRecord& record);

// A session number as STANDIN_SESSION writes it; 1 for anything else.
DWORD ParseSession(const std::string& text);
// The STANDIN_SESSION a process was started with (1 when unset); false when
// its environment cannot be read.
bool ReadProcessSession(DWORD id, DWORD& session);

// A user's SID: S-1-22-1-<uid>.
const DWORD kUserSidLength = 16;
void WriteUserSid(uid_t uid, PSID sid);

// A handle of OpenProcess: the id, a pidfd on that process and the rights it
// was opened with. The pidfd tells whether the id still names the process.
class ProcessObject : public HandleObject {
public:
    ProcessObject(DWORD id, int pidfd, DWORD access) : mId(id), mPidfd(pidfd), mAccess(access) {}
    ~ProcessObject() override;
    ProcessObject(const ProcessObject&) = delete;
    ProcessObject& operator=(const ProcessObject&) = delete;

    DWORD Id() const { return mId; }
    int Pidfd() const { return mPidfd; }
    DWORD Access() const { return mAccess; }
    // True until the process has been reaped: its id cannot be reused before.
    bool IsUnreaped() const;

private:
    DWORD mId;
    int mPidfd;
    DWORD mAccess;
};

}  // namespace StandIn
