/*
 * Finds the Terminal Services session the process runs in and the sessions on the machine, and
 * builds the name prefix ("Global\" or "Session\<id>\") for a session. All of this is done only on
 * systems whose OS code lies outside the range without session namespaces. The constructor queries
 * its own session once, while GetSessionIDs and GetMemoryPath check the OS again on each call.
 */
#include "PWinSessionInfo.h"

#include <windows.h>
#include <wtsapi32.h>

#include <memory>
#include <string>

#include "PSystem.h"

namespace {

// Windows 2000, XP and the workstation edition of Server 2003 x64.
const int32_t cFirstWithoutSessions = PSystem::cOSWin2000;
const int32_t cLastWithoutSessions = PSystem::cOSWinXP64;

const char cSeparator[] = "\\";
const char cSessionName[] = "Session";
const char cGlobalName[] = "Global";

}  // namespace

// -1 stands for a system without session namespaces or a query that failed.
PWinSessionInfo::PWinSessionInfo() : mSessionID(-1)
{
    if (HasSessionNamespaces())
        mSessionID = QueryOwnSession();
}

bool PWinSessionInfo::HasSessionNamespaces()
{
    const int32_t code = PSystem::GetOSCode();
    // Codes from cOSWin2000 to cOSWinXP64 inclusive give false; any code below or above that range
    // gives true.
    return code < cFirstWithoutSessions || code > cLastWithoutSessions;
}

int32_t PWinSessionInfo::QueryOwnSession()
{
    LPWSTR buffer = nullptr;
    DWORD bytes = 0;
    if (!WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, WTSSessionId,
                                     &buffer, &bytes))
        return -1;
    // The reply holds the id as a DWORD; a reply shorter than that gives -1 instead of reading
    // past its end.
    const int32_t session = bytes >= sizeof(DWORD) ? int32_t(*reinterpret_cast<DWORD*>(buffer)) : -1;
    WTSFreeMemory(buffer);
    return session;
}

void PWinSessionInfo::GetSessionIDs(GTable<int32_t>& ids)
{
    ids.RemoveAll();
    // -1 always comes first and stands for the global namespace, so the table is never empty, even
    // when enumeration fails or namespaces are absent.
    ids.Append(-1);
    if (!HasSessionNamespaces())
        return;
    PWTS_SESSION_INFOA sessions = nullptr;
    DWORD count = 0;
    if (!WTSEnumerateSessionsA(WTS_CURRENT_SERVER_HANDLE, 0, 1, &sessions, &count))
        return;
    // Frees the enumerated array however the function leaves.
    const std::unique_ptr<WTS_SESSION_INFOA, void (*)(PVOID)> release(sessions, WTSFreeMemory);
    for (DWORD i = 0; i < count; ++i)
        ids.Append(int32_t(sessions[i].SessionId));
}

GBuffer PWinSessionInfo::GetMemoryPath(int32_t sessionID)
{
    if (!HasSessionNamespaces())
        return GBuffer();
    std::string prefix;
    // A negative id gives "Global\"; for example, id 3 gives "Session\3\".
    if (sessionID < 0)
        prefix = std::string(cGlobalName) + cSeparator;
    else
        prefix = std::string(cSessionName) + cSeparator + std::to_string(sessionID) + cSeparator;
    return GBuffer(prefix.c_str());
}
