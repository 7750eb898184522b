#pragma once
// Window functions: show commands for the shell, and windows as records of an
// in-process table (see StandInWindows.h for what the stand-in adds).
#include "windef.h"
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

// Messages and window procedures.
typedef LONG_PTR LRESULT;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

#define WM_NULL 0x0000
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008

// The low word of WM_ACTIVATE's wParam.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CAPTION 0x00C00000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

#define CW_USEDEFAULT ((int)0x80000000)

// Virtual keys that callers test with GetKeyState.
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12

// Windows are records of one table of this process, safe from any thread;
// handles are never reused. A record has no class registration: any class
// name is taken, and messages to a record without a procedure answer 0.
// A call on an unknown or null handle fails with ERROR_INVALID_WINDOW_HANDLE.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID parameter);
// Destroys the window with its children and the windows it owns.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// A child's parent, a pop-up's owner, else null.
HWND GetParent(HWND window);
// The previous parent (the desktop window for a top-level window).
HWND SetParent(HWND window, HWND newParent);
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);
#define GetWindowLong GetWindowLongA
#define SetWindowLong SetWindowLongA
// Nonzero when the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// Activation and keyboard focus: one of each for the process (Windows keeps
// them per input queue); both set calls give the previous window.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
HWND SetFocus(HWND window);
HWND GetFocus();
BOOL BringWindowToTop(HWND window);
// Screen coordinates: a child's position is kept relative to its parent.
BOOL GetWindowRect(HWND window, LPRECT rect);
// Calls the record's procedure on the calling thread.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
#define SendMessage SendMessageW
// Top-level windows in creation order (Windows uses Z order); a FALSE from the
// callback stops the walk and makes the answer FALSE.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM parameter);
// The creating thread, and the creating process through processId.
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);
// Down: the high bit (negative); toggled: the low bit.
SHORT GetKeyState(int virtualKey);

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
