#pragma once
// The Windows API subset the Win32 code calls, implemented over POSIX.
#include "wintypes.h"
#include "winerror.h"
#include "winbase_core.h"
#include "minwinbase.h"
#include "fileapi.h"
#include "timezoneapi.h"
#include "computername.h"
#include "winnetwk.h"
#include "winuser.h"
#include "shellapi.h"
#include "objbase.h"
