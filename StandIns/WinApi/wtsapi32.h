#pragma once
// Terminal services of the local server. A process's session is the
// STANDIN_SESSION it was started with (1 when unset). STANDIN_TERMINAL_SERVICES
// set to "stopped" makes every call here fail with RPC_S_SERVER_UNAVAILABLE,
// as with the service stopped. Memory handed out goes back through
// WTSFreeMemory.
#include "wintypes.h"
#include "securitybaseapi.h"

#define WTS_CURRENT_SERVER_HANDLE ((HANDLE)NULL)
#define WTS_CURRENT_SESSION ((DWORD)-1)

typedef enum _WTS_INFO_CLASS {
    WTSInitialProgram,
    WTSApplicationName,
    WTSWorkingDirectory,
    WTSOEMId,
    WTSSessionId,
    WTSUserName,
    WTSWinStationName,
    WTSDomainName,
    WTSConnectState,
    WTSClientBuildNumber,
    WTSClientName,
    WTSClientDirectory,
    WTSClientProductId,
    WTSClientHardwareId,
    WTSClientAddress,
    WTSClientDisplay,
    WTSClientProtocolType
} WTS_INFO_CLASS;

typedef enum _WTS_CONNECTSTATE_CLASS {
    WTSActive,
    WTSConnected,
    WTSConnectQuery,
    WTSShadow,
    WTSDisconnected,
    WTSIdle,
    WTSListen,
    WTSReset,
    WTSDown,
    WTSInit
} WTS_CONNECTSTATE_CLASS;

typedef struct _WTS_SESSION_INFOA {
    DWORD SessionId;
    LPSTR pWinStationName;
    WTS_CONNECTSTATE_CLASS State;
} WTS_SESSION_INFOA, *PWTS_SESSION_INFOA;

typedef struct _WTS_PROCESS_INFOW {
    DWORD SessionId;
    DWORD ProcessId;
    LPWSTR pProcessName;
    PSID pUserSid;
} WTS_PROCESS_INFOW, *PWTS_PROCESS_INFOW;

// Only WTSSessionId, of the current session or a given one: a DWORD.
BOOL WTSQuerySessionInformationW(HANDLE server, DWORD sessionId, WTS_INFO_CLASS infoClass,
                                 LPWSTR* buffer, DWORD* bytesReturned);
#define WTSQuerySessionInformation WTSQuerySessionInformationW

// Session 0 (the services' session), then every session a live process runs
// in, ascending, each once; processes whose environment cannot be read are
// left out. Version 1 only.
BOOL WTSEnumerateSessionsA(HANDLE server, DWORD reserved, DWORD version,
                           PWTS_SESSION_INFOA* sessionInfo, DWORD* count);

// Every process that is not a zombie, in ascending id: its session (0 when
// its environment cannot be read), id, image name (as a snapshot gives it)
// and the SID of its effective user. Version 1 only.
BOOL WTSEnumerateProcessesW(HANDLE server, DWORD reserved, DWORD version,
                            PWTS_PROCESS_INFOW* processInfo, DWORD* count);
#define WTSEnumerateProcesses WTSEnumerateProcessesW

void WTSFreeMemory(PVOID memory);
