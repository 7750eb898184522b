// Terminal services of the local server: sessions come from the
// STANDIN_SESSION each process was started with.
#include <windows.h>
#include <wtsapi32.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "StandInProcesses.h"

namespace {

// Session 0 holds kernel threads, processes whose session cannot be read, and the services
// station. Session enumeration always lists it.
const DWORD kServicesSession = 0;

bool ServiceStopped()
{
    // The default "running" keeps the service up. Only the exact text "stopped" makes every call
    // fail with RPC_S_SERVER_UNAVAILABLE.
    return StandIn::Setting("STANDIN_TERMINAL_SERVICES", "running") == "stopped";
}

// The checks every call makes first; false with the last error set.
bool ServerAvailable(HANDLE server)
{
    if (ServiceStopped())
        return StandIn::Fail(RPC_S_SERVER_UNAVAILABLE), false;
    // Only the current-server pseudo handle is accepted, so no remote server can be named.
    if (server != WTS_CURRENT_SERVER_HANDLE)
        return StandIn::Fail(ERROR_INVALID_HANDLE), false;
    return true;
}

bool EnumerationArguments(HANDLE server, DWORD reserved, DWORD version, const void* out,
                          const DWORD* count)
{
    if (!ServerAvailable(server))
        return false;
    // Both enumerations require reserved 0, version 1 and non-null result pointers.
    if (reserved != 0 || version != 1 || !out || !count)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), false;
    return true;
}

DWORD OwnSession()
{
    // When STANDIN_SESSION is unset, the process counts as session 1.
    return StandIn::ParseSession(StandIn::Setting("STANDIN_SESSION", "1"));
}

// One process as the enumeration reports it.
struct ProcessEntry {
    DWORD session;
    DWORD id;
    std::u16string name;
    // The owner's uid becomes the user SID that WTSEnumerateProcessesW writes for the entry.
    uid_t owner;
};

// Kernel threads belong to the services' session; a process whose
// environment cannot be read gives false.
bool SessionOf(const StandIn::ProcessRecord& record, DWORD& session)
{
    if (record.IsKernelThread()) {
        session = kServicesSession;
        return true;
    }
    return StandIn::ReadProcessSession(record.id, session);
}

bool ListProcesses(std::vector<ProcessEntry>& entries)
{
    std::vector<DWORD> ids;
    if (!StandIn::ListProcessIds(ids))
        return StandIn::FailWithErrno(errno), false;
    StandIn::ProcessRecord record;
    for (DWORD id : ids) {
        ProcessEntry entry;
        // A process that cannot be read, is gone, or has no readable owner is skipped rather than
        // failing the whole listing.
        if (!StandIn::ReadProcessRecord(id, record) || record.IsGone() ||
            !StandIn::ReadProcessOwner(id, entry.owner))
            continue;
        // A process with no readable session is still listed, under session 0.
        if (!SessionOf(record, entry.session))
            entry.session = kServicesSession;
        entry.id = id;
        entry.name = StandIn::ImageLeaf(record);
        entries.push_back(entry);
    }
    return true;
}

std::string StationName(DWORD session)
{
    // Checks run in order, so session 0 is "Services" even when the own session is 0. The own
    // session is "Console"; any other, such as 3, is "RDP-Tcp#3".
    if (session == kServicesSession)
        return "Services";
    if (session == OwnSession())
        return "Console";
    return "RDP-Tcp#" + std::to_string(session);
}

// One block for the array and everything it points to, so that
// WTSFreeMemory releases it whole.
void* AllocateBlock(size_t bytes)
{
    // The block is zeroed. A zero size still asks for one byte, so an empty result does not return
    // null.
    void* block = std::calloc(1, bytes ? bytes : 1);
    if (!block)
        StandIn::Fail(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

}  // namespace

BOOL WTSQuerySessionInformationW(HANDLE server, DWORD sessionId, WTS_INFO_CLASS infoClass,
                                 LPWSTR* buffer, DWORD* bytesReturned)
{
    if (!ServerAvailable(server))
        return FALSE;
    if (!buffer || !bytesReturned)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    if (infoClass != WTSSessionId)
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), FALSE;
    // The session id is returned as a DWORD in its own block, typed as the string pointer. The
    // caller releases it with WTSFreeMemory.
    auto* id = static_cast<DWORD*>(AllocateBlock(sizeof(DWORD)));
    if (!id)
        return FALSE;
    *id = sessionId == WTS_CURRENT_SESSION ? OwnSession() : sessionId;
    *buffer = reinterpret_cast<LPWSTR>(id);
    *bytesReturned = sizeof(DWORD);
    return TRUE;
}

BOOL WTSEnumerateSessionsA(HANDLE server, DWORD reserved, DWORD version,
                           PWTS_SESSION_INFOA* sessionInfo, DWORD* count)
{
    if (!EnumerationArguments(server, reserved, version, sessionInfo, count))
        return FALSE;
    std::vector<DWORD> ids;
    if (!StandIn::ListProcessIds(ids))
        return StandIn::FailWithErrno(errno), FALSE;
    // The set keeps session ids sorted and unique, and session 0 is present even when no process
    // is found in it.
    std::set<DWORD> sessions = {kServicesSession};
    StandIn::ProcessRecord record;
    DWORD session = 0;
    for (DWORD id : ids)
        if (StandIn::ReadProcessRecord(id, record) && !record.IsGone() &&
            SessionOf(record, session))
            sessions.insert(session);
    // The structures come first and the station names follow back to back with terminators. With
    // sessions {0, 1} and own session 1, this is 2 structures + 9 bytes for "Services" + 8 for
    // "Console".
    size_t bytes = sessions.size() * sizeof(WTS_SESSION_INFOA);
    for (DWORD id : sessions)
        bytes += StationName(id).size() + 1;
    auto* block = static_cast<char*>(AllocateBlock(bytes));
    if (!block)
        return FALSE;
    auto* infos = reinterpret_cast<WTS_SESSION_INFOA*>(block);
    char* text = block + sessions.size() * sizeof(WTS_SESSION_INFOA);
    for (DWORD id : sessions) {
        const std::string name = StationName(id);
        std::memcpy(text, name.c_str(), name.size() + 1);
        infos->SessionId = id;
        infos->pWinStationName = text;
        // Session 0 is reported disconnected and every other session active.
        infos->State = id == kServicesSession ? WTSDisconnected : WTSActive;
        text += name.size() + 1;
        ++infos;
    }
    *sessionInfo = reinterpret_cast<WTS_SESSION_INFOA*>(block);
    *count = DWORD(sessions.size());
    return TRUE;
}

BOOL WTSEnumerateProcessesW(HANDLE server, DWORD reserved, DWORD version,
                            PWTS_PROCESS_INFOW* processInfo, DWORD* count)
{
    if (!EnumerationArguments(server, reserved, version, processInfo, count))
        return FALSE;
    std::vector<ProcessEntry> entries;
    if (!ListProcesses(entries))
        return FALSE;
    // The layout is the structure array, then one SID of kUserSidLength per process, then the wide
    // names. fixed covers the first two parts, so the names start after the last SID.
    const size_t fixed = entries.size() * (sizeof(WTS_PROCESS_INFOW) + StandIn::kUserSidLength);
    size_t bytes = fixed;
    for (const ProcessEntry& entry : entries)
        bytes += (entry.name.size() + 1) * sizeof(WCHAR);
    auto* block = static_cast<char*>(AllocateBlock(bytes));
    if (!block)
        return FALSE;
    auto* infos = reinterpret_cast<WTS_PROCESS_INFOW*>(block);
    char* sids = block + entries.size() * sizeof(WTS_PROCESS_INFOW);
    auto* names = reinterpret_cast<WCHAR*>(block + fixed);
    for (const ProcessEntry& entry : entries) {
        StandIn::WriteUserSid(entry.owner, sids);
        std::memcpy(names, entry.name.c_str(), (entry.name.size() + 1) * sizeof(WCHAR));
        infos->SessionId = entry.session;
        infos->ProcessId = entry.id;
        infos->pProcessName = names;
        infos->pUserSid = sids;
        sids += StandIn::kUserSidLength;
        names += entry.name.size() + 1;
        ++infos;
    }
    *processInfo = reinterpret_cast<WTS_PROCESS_INFOW*>(block);
    *count = DWORD(entries.size());
    return TRUE;
}

void WTSFreeMemory(PVOID memory)
{
    // One free releases a whole result, because AllocateBlock returned each result as one calloc
    // block.
    std::free(memory);
}
