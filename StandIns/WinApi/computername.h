#pragma once
// This computer's name, as UNC paths and administrative shares use it.
#include "sysinfoapi.h"
#include "wintypes.h"

// The NetBIOS name: STANDIN_HOST (or the host name) up to its first dot, at
// most 15 units, upper case. A buffer too small fails with
// ERROR_BUFFER_OVERFLOW and *size set to the units needed with the terminator.
BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);

#define GetComputerName GetComputerNameW
