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

// Memory figures of a process, from /proc/<pid>/status and /proc/<pid>/stat:
// the working set is VmRSS (its peak VmHWM), the page-file usage (the
// process's private committed memory) is VmData + VmStk, with no peak of its
// own kept; page faults are the minor and major faults together. The pool
// quotas have no counterpart and are 0. A process that has ended gives zeros.
typedef struct _PROCESS_MEMORY_COUNTERS {
    DWORD cb;
    DWORD PageFaultCount;
    SIZE_T PeakWorkingSetSize;
    SIZE_T WorkingSetSize;
    SIZE_T QuotaPeakPagedPoolUsage;
    SIZE_T QuotaPagedPoolUsage;
    SIZE_T QuotaPeakNonPagedPoolUsage;
    SIZE_T QuotaNonPagedPoolUsage;
    SIZE_T PagefileUsage;
    SIZE_T PeakPagefileUsage;
} PROCESS_MEMORY_COUNTERS, *PPROCESS_MEMORY_COUNTERS;

// The handle needs query rights and PROCESS_VM_READ (ERROR_ACCESS_DENIED
// otherwise); counters smaller than the structure give
// ERROR_INSUFFICIENT_BUFFER.
BOOL GetProcessMemoryInfo(HANDLE process, PPROCESS_MEMORY_COUNTERS counters, DWORD cb);
