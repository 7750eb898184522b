#pragma once
// Modules: the process's executable and the system modules whose functions
// the Win32 code looks up by name.
#include "wintypes.h"

// The executable for a null handle or the handle of GetModuleHandleA(NULL);
// any loaded program or library for its load address (the allocation base
// VirtualQueryEx gives for an address in it).
// A buffer too small receives the truncated, terminated path: the result is
// then the buffer size and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
#define GetModuleFileName GetModuleFileNameW

// NULL gives the executable's handle; "kernel32" (with or without ".dll", in
// any case) the system module.
HMODULE GetModuleHandleA(LPCSTR moduleName);
// A function named in STANDIN_FAIL is not found, as on an older system.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
