#pragma once
#include <windows.h>

// What the widget kit is given of the host: its main window, and the two
// hooks that keep the host's modal state around the plug-in's modal windows.
// Host user-interface thread only; the kept value is not guarded.

// The first top-level window, in the system's enumeration order, that belongs
// to this process; null when there is none.
HWND FindHostMainWindow();
// Keeps what host utilities 1665 op 7 answers, replacing any kept value (0
// when the host lacks the utilities). The window is not used.
void SaveHostModalState(HWND window);
// Gives a kept value to host utilities 1665 op 8 and forgets it; without one
// the host is not asked at all. The window is not used.
void RestoreHostModalState(HWND window);
