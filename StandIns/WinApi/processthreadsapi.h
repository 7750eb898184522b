#pragma once
// Opening other processes by id. A process handle holds a pidfd, so it keeps
// naming the process it was opened on even after the id is reused.
#include "wintypes.h"

#define PROCESS_TERMINATE 0x0001
#define PROCESS_CREATE_THREAD 0x0002
#define PROCESS_VM_OPERATION 0x0008
#define PROCESS_VM_READ 0x0010
#define PROCESS_VM_WRITE 0x0020
#define PROCESS_DUP_HANDLE 0x0040
#define PROCESS_CREATE_PROCESS 0x0080
#define PROCESS_SET_QUOTA 0x0100
#define PROCESS_SET_INFORMATION 0x0200
#define PROCESS_QUERY_INFORMATION 0x0400
#define PROCESS_SUSPEND_RESUME 0x0800
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
#define PROCESS_ALL_ACCESS 0x001FFFFFL

// Another user's process is refused with ERROR_ACCESS_DENIED, also when the
// caller is the superuser (as for a Windows user without elevation); an id
// without a process (0 included) gives ERROR_INVALID_PARAMETER.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);

// ---------------------------------------------------------------------------
// Starting and controlling processes
#include "minwinbase.h"

#define STILL_ACTIVE 259

#define CREATE_NEW_CONSOLE 0x00000010
#define IDLE_PRIORITY_CLASS 0x00000040
#define NORMAL_PRIORITY_CLASS 0x00000020
#define HIGH_PRIORITY_CLASS 0x00000080
#define REALTIME_PRIORITY_CLASS 0x00000100
#define BELOW_NORMAL_PRIORITY_CLASS 0x00004000
#define ABOVE_NORMAL_PRIORITY_CLASS 0x00008000

#define STARTF_USESHOWWINDOW 0x00000001

typedef struct _STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;

// Starts a program as an argument vector; there is no command interpreter.
// The program is the application name (a Windows path), or without one the
// command line's first token (".exe" added when its name has no extension),
// found in the current folder, then in the folders of PATH. The argument
// vector is CommandLineToArgvW of the command line (of the application name
// when there is no command line). The child gets the caller's environment
// (only a null environment is taken; another fails with 120) and the working
// folder (267 when it is not a folder). Nothing is inherited but the standard
// input, output and error: every descriptor above them is closed in the
// child. CREATE_NEW_CONSOLE starts a new session whose standard input is
// /dev/null; other creation flags than it and NORMAL_PRIORITY_CLASS fail with
// 120. The show flags of the startup information are ignored.
// Errors: 2 for a missing program and for a program named cmd, 193 for a
// ".bat" or ".cmd" file and for a file that is no program of this machine,
// 5 for one that may not be run.
// The process handle has every right; the thread handle stands for the main
// thread, which the process's id names too.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                    LPSECURITY_ATTRIBUTES processAttributes, LPSECURITY_ATTRIBUTES threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation);
#define CreateProcess CreateProcessW

// STILL_ACTIVE while the process runs; afterwards the exit code of a process
// this one started (a program's code is 0 to 255 here; a process ended by a
// signal gives 128 + the signal), or the code given to TerminateProcess.
// Linux keeps the exit code of another process's child from everyone else:
// for those the call fails with 120 once they ended. Needs query rights (5).
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Ends the process at once (SIGKILL through the handle's pidfd); its exit
// code becomes exitCode. Needs PROCESS_TERMINATE (5); 5 too for a process
// that already ended. The calling process itself is refused with 120.
BOOL TerminateProcess(HANDLE process, UINT exitCode);

// Priority classes are nice values of every thread of the process: idle 19,
// below normal 10, normal 0, above normal -5, high -10, real time -20. Needs
// PROCESS_SET_INFORMATION (5); 5 too when the system refuses the value.
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass);
// The class nearest to the nice value of the process's main thread; 0 with
// the last error set on failure. Needs query rights (5).
DWORD GetPriorityClass(HANDLE process);
