// The desktop window's handle.
#include <windows.h>

HWND GetDesktopWindow()
{
    // A fixed value no allocation can return, so it never equals a window
    // or object of the process.
    return reinterpret_cast<HWND>(intptr_t(0x10010));
}
