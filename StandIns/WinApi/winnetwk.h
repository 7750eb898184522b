#pragma once
// Network drives and UNC names. The drives and shares are those of
// STANDIN_NETDRIVES ("N:=\\server\share=>/posix/folder;...").
#include "wintypes.h"

#define UNIVERSAL_NAME_INFO_LEVEL 0x00000001
#define REMOTE_NAME_INFO_LEVEL 0x00000002

typedef struct _UNIVERSAL_NAME_INFOW {
    LPWSTR lpUniversalName;
} UNIVERSAL_NAME_INFOW, *LPUNIVERSAL_NAME_INFOW;

// The UNC form of a path on a network drive, at UNIVERSAL_NAME_INFO_LEVEL:
// the structure followed by the text it points to. Returns NO_ERROR,
// ERROR_MORE_DATA with *bufferSize set to the bytes needed,
// ERROR_NOT_CONNECTED for a path that is not on a network drive, or
// ERROR_INVALID_LEVEL; the last error is set to the same code.
DWORD WNetGetUniversalNameW(LPCWSTR localPath, DWORD infoLevel, LPVOID buffer, LPDWORD bufferSize);

// The remote name ("\\server\share") of a network drive named "N:". Returns
// NO_ERROR, ERROR_MORE_DATA with *length set to the units needed with the
// terminator, ERROR_NOT_CONNECTED, or ERROR_BAD_DEVICE for a name that is not
// a drive.
DWORD WNetGetConnectionW(LPCWSTR localName, LPWSTR remoteName, LPDWORD length);

#define WNetGetUniversalName WNetGetUniversalNameW
#define WNetGetConnection WNetGetConnectionW
#define UNIVERSAL_NAME_INFO UNIVERSAL_NAME_INFOW
#define LPUNIVERSAL_NAME_INFO LPUNIVERSAL_NAME_INFOW
