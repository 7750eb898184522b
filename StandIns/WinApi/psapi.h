#pragma once
// The executable of another process.
#include "wintypes.h"

// The process's executable (/proc/<pid>/exe, never the short name, which the
// kernel cuts at 15 bytes) as a Windows path; only the main module (a null
// module). The handle needs query rights (ERROR_ACCESS_DENIED otherwise). A
// process without an executable (a kernel thread, or one that has ended)
// fails with ERROR_PARTIAL_COPY. A buffer too small receives the truncated,
// terminated path: the result is then the buffer size and the last error
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameExW(HANDLE process, HMODULE module, LPWSTR fileName, DWORD size);
#define GetModuleFileNameEx GetModuleFileNameExW
