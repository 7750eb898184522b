#pragma once
// The debug-help library: the symbol handler of the calling process, stack
// walking and name undecoration. Stacks are walked with the unwinder library
// (libunwind), loaded at run time as Windows loads its debug-help library;
// symbols are the dynamic symbols of the loaded programs and libraries
// (a program built with exported symbols resolves its own functions), with
// this platform's C++ names, demangled by the C++ runtime. Only the calling
// process (GetCurrentProcess()) and the calling thread can be inspected.
#include <windows.h>

typedef const CHAR* PCSTR;
typedef CHAR* PSTR;
typedef DWORD64* PDWORD64;

#ifndef IMAGE_FILE_MACHINE_I386
#define IMAGE_FILE_MACHINE_I386 0x014c
#endif
#ifndef IMAGE_FILE_MACHINE_AMD64
#define IMAGE_FILE_MACHINE_AMD64 0x8664
#endif

// Symbol-handler options.
#define SYMOPT_UNDNAME 0x00000002
#define SYMOPT_DEFERRED_LOADS 0x00000004

// Undecoration flags; this platform's names have no Microsoft keywords or
// access specifiers, so the flags change nothing.
#define UNDNAME_COMPLETE 0x0000
#define UNDNAME_NO_MS_KEYWORDS 0x0002
#define UNDNAME_NO_ACCESS_SPECIFIERS 0x0080

typedef enum { AddrMode1616, AddrMode1632, AddrModeReal, AddrModeFlat } ADDRESS_MODE;

typedef struct _tagADDRESS64 {
    DWORD64 Offset;
    WORD Segment;
    ADDRESS_MODE Mode;
} ADDRESS64, *LPADDRESS64;

typedef struct _tagSTACKFRAME64 {
    ADDRESS64 AddrPC;
    ADDRESS64 AddrReturn;
    ADDRESS64 AddrFrame;
    ADDRESS64 AddrStack;
    ADDRESS64 AddrBStore;
    PVOID FuncTableEntry;
    DWORD64 Params[4];
    BOOL Far;
    BOOL Virtual;
    DWORD64 Reserved[3];
} STACKFRAME64, *LPSTACKFRAME64;

typedef BOOL(CALLBACK* PREAD_PROCESS_MEMORY_ROUTINE64)(HANDLE process, DWORD64 baseAddress, PVOID buffer,
                                                      DWORD size, LPDWORD bytesRead);
typedef PVOID(CALLBACK* PFUNCTION_TABLE_ACCESS_ROUTINE64)(HANDLE process, DWORD64 addressBase);
typedef DWORD64(CALLBACK* PGET_MODULE_BASE_ROUTINE64)(HANDLE process, DWORD64 address);
typedef DWORD64(CALLBACK* PTRANSLATE_ADDRESS_ROUTINE64)(HANDLE process, HANDLE thread, LPADDRESS64 address);

typedef enum { SymNone = 0, SymCoff, SymCv, SymPdb, SymExport, SymDeferred, SymSym, SymDia, SymVirtual } SYM_TYPE;

typedef struct _IMAGEHLP_MODULE64 {
    DWORD SizeOfStruct;
    DWORD64 BaseOfImage;
    DWORD ImageSize;
    DWORD TimeDateStamp;
    DWORD CheckSum;
    DWORD NumSyms;
    SYM_TYPE SymType;
    CHAR ModuleName[32];
    CHAR ImageName[256];
    CHAR LoadedImageName[256];
} IMAGEHLP_MODULE64, *PIMAGEHLP_MODULE64;

typedef struct _IMAGEHLP_SYMBOL64 {
    DWORD SizeOfStruct;
    DWORD64 Address;
    DWORD Size;
    DWORD Flags;
    DWORD MaxNameLength;
    CHAR Name[1];
} IMAGEHLP_SYMBOL64, *PIMAGEHLP_SYMBOL64;

// What SymFunctionTableAccess64 points to: a function's extent relative to
// its module's base. The unwind information stays the unwinder's own
// (UnwindData is 0).
typedef struct _IMAGE_RUNTIME_FUNCTION_ENTRY {
    DWORD BeginAddress;
    DWORD EndAddress;
    DWORD UnwindData;
} IMAGE_RUNTIME_FUNCTION_ENTRY, *PIMAGE_RUNTIME_FUNCTION_ENTRY;

// Starts the handler: loads the unwinder library (ERROR_MOD_NOT_FOUND when it
// is missing). No module is loaded, whatever invadeProcess says: modules are
// loaded with SymLoadModule64. A search path is not used. A second call
// succeeds and keeps the modules loaded.
BOOL SymInitialize(HANDLE process, PCSTR searchPath, BOOL invadeProcess);
// Process-wide; SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS at the start.
DWORD SymGetOptions();
DWORD SymSetOptions(DWORD options);

// The loaded program or library whose load address is baseOfDll joins the
// handler under imageName (or its own path's Windows form when null); the
// size is the image's. Returns the base; 0 with ERROR_SUCCESS when the module
// is loaded already, 0 with ERROR_MOD_NOT_FOUND when nothing is loaded there.
DWORD64 SymLoadModule64(HANDLE process, HANDLE file, PCSTR imageName, PCSTR moduleName, DWORD64 baseOfDll,
                        DWORD sizeOfDll);
// The loaded module holding the address: base, size, ModuleName (the image's
// leaf without extension), ImageName and LoadedImageName (the name it was
// loaded under), SymExport. ERROR_MOD_NOT_FOUND for an address outside them.
BOOL SymGetModuleInfo64(HANDLE process, DWORD64 address, PIMAGEHLP_MODULE64 moduleInfo);
// The symbol covering the address in a loaded module: its start, size and
// name (cut to MaxNameLength - 1 characters), mangled unless SYMOPT_UNDNAME
// is set; the address's distance from the start. ERROR_MOD_NOT_FOUND outside
// the loaded modules, ERROR_INVALID_ADDRESS where no symbol covers it.
BOOL SymGetSymFromAddr64(HANDLE process, DWORD64 address, PDWORD64 displacement, PIMAGEHLP_SYMBOL64 symbol);
// The function entry of the address, valid until the thread's next call; null
// for an address without unwind information.
PVOID SymFunctionTableAccess64(HANDLE process, DWORD64 addressBase);

// The readable form of a mangled name, or the name itself when it is not a
// mangled one, cut to fit; returns its length, 0 on bad arguments.
DWORD UnDecorateSymbolName(PCSTR name, PSTR outputString, DWORD maxStringLength, DWORD flags);
// The same for a symbol's name.
BOOL SymUnDName64(PIMAGEHLP_SYMBOL64 symbol, PSTR undecoratedName, DWORD undecoratedNameLength);

// One frame of the calling thread's stack, for this machine only
// (IMAGE_FILE_MACHINE_AMD64). A walk starts with a zeroed frame and the
// captured context: the first call gives the frame the context is in, each
// further call with the same frame and context its caller, updating both;
// FALSE past the outermost frame. The module-base and function-table routines
// are called for every frame given; memory is read directly and addresses
// are not translated. AddrPC, AddrFrame (the frame's Rbp) and AddrStack are
// filled; Reserved marks the walk.
BOOL StackWalk64(DWORD machineType, HANDLE process, HANDLE thread, LPSTACKFRAME64 stackFrame, PVOID contextRecord,
                 PREAD_PROCESS_MEMORY_ROUTINE64 readMemoryRoutine,
                 PFUNCTION_TABLE_ACCESS_ROUTINE64 functionTableAccessRoutine,
                 PGET_MODULE_BASE_ROUTINE64 getModuleBaseRoutine, PTRANSLATE_ADDRESS_ROUTINE64 translateAddress);
