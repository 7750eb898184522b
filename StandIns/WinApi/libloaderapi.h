#pragma once
// Modules: the process's executable and the system modules whose functions
// the Win32 code looks up by name.
#include "wintypes.h"

// The executable for a null handle or the handle of GetModuleHandleA(NULL);
// any loaded program or library for its load address (the allocation base
// VirtualQueryEx gives for an address in it), which is also the handle
// LoadLibraryW gives.
// A buffer too small receives the truncated, terminated path: the result is
// then the buffer size and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
#define GetModuleFileName GetModuleFileNameW

// NULL gives the executable's handle; "kernel32" (with or without ".dll", in
// any case) the system module.
HMODULE GetModuleHandleA(LPCSTR moduleName);
// Functions by name of kernel32 and of loaded modules; an ordinal or a missing
// name gives ERROR_PROC_NOT_FOUND. A function named in STANDIN_FAIL is not
// found, as on an older system.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// Loads a shared object of this machine as a module (dlopen with RTLD_NOW |
// RTLD_LOCAL of its POSIX path). A name without a folder is looked for (with
// ".dll" added when it has no extension) in the executable's folder, the
// system folder, the Windows folder and the current folder, in this order,
// never on the dynamic linker's path. Loading one file twice gives the same
// handle and counts, as Windows counts; FreeLibrary undoes one load.
// Errors: 126 for a missing module (or one whose dependencies fail), 193 for
// a file that is no module of this machine.
HMODULE LoadLibraryW(LPCWSTR fileName);
#define LoadLibrary LoadLibraryW
BOOL FreeLibrary(HMODULE module);
