#pragma once
// The stand-in's own calls for its recorded windows: what Windows would take
// from a registered window class or the keyboard, and what tests read back.
// Not part of the Windows API.
#include <string>

#include "winuser.h"

namespace StandIn {

// The procedure SendMessageW calls for the window (null: messages answer 0).
// Windows takes it from the window's class, which records do not have.
BOOL SetWindowProcedure(HWND window, WNDPROC procedure);

// The key state GetKeyState answers for a virtual key: down and toggled.
void SetKeyState(int virtualKey, bool down, bool toggled = false);
// Every key up and untoggled again.
void ResetKeyStates();

// A copy of what the table holds for one window.
struct WindowRecord {
    std::u16string className;
    std::u16string windowName;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect = {0, 0, 0, 0};  // relative to the parent for a child
    HWND parent = nullptr;
    HWND owner = nullptr;
    DWORD processId = 0;
    DWORD threadId = 0;
    DWORD broughtToTop = 0;  // how many times BringWindowToTop raised it
};
// False (with ERROR_INVALID_WINDOW_HANDLE) for a handle the table lacks.
bool GetWindowRecord(HWND window, WindowRecord& record);

}  // namespace StandIn
