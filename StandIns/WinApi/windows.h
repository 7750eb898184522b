#pragma once
// The Windows API subset the Win32 code calls, implemented over POSIX.
#include "wintypes.h"
#include "winerror.h"
#include "winbase_core.h"
#include "winnls.h"
#include "sysinfoapi.h"
#include "libloaderapi.h"
