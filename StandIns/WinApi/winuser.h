#pragma once
// Window functions the file and shell calls need.
#include "wintypes.h"

// Show commands (of shell links and windows).
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// The desktop window: a fixed handle that is never null.
HWND GetDesktopWindow();

// OEM text to UTF-16, in the code page of CP_OEMCP (STANDIN_OEMCP, 437 by
// default). Control bytes read as control characters (no glyph forms).
// OemToCharW converts up to and with the source's terminating NUL into a
// destination the caller made large enough; OemToCharBuffW converts exactly
// `length` bytes, NULs included. Both fail (FALSE, ERROR_INVALID_PARAMETER)
// on a null source or destination, or when the two overlap.
BOOL OemToCharW(LPCSTR source, LPWSTR destination);
BOOL OemToCharBuffW(LPCSTR source, LPWSTR destination, DWORD length);
#define OemToChar OemToCharW
#define OemToCharBuff OemToCharBuffW
