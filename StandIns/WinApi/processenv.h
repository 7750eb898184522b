#pragma once
// The process's own command line.
#include "wintypes.h"

// The command line this process was started with, rebuilt from its argument
// vector (/proc/self/cmdline) by the Windows quoting rules, so that
// CommandLineToArgvW gives the same arguments back. The first argument, the
// program, is written as Windows reads a program name: between double quotes
// when it holds a blank or a tab, never with backslash escapes. The text is
// made once and lives as long as the process; an unreadable argument vector
// gives an empty text.
LPWSTR GetCommandLineW();
#define GetCommandLine GetCommandLineW

// Searches the folders of `path` (separated by ';'; relative ones from the
// current folder) in order for a file (not a folder) of that name, adding
// `extension` (with its dot) when the name has none; a name with a drive or
// UNC root is only looked at where it is. Gives the full Windows path: its
// length without the terminator, or the size needed with it when the buffer
// is too small; filePart, when given, points at the name within the buffer.
// Nothing found gives ERROR_FILE_NOT_FOUND. The search order of a null path
// (the program's folder, the system folders, PATH) is not offered:
// ERROR_CALL_NOT_IMPLEMENTED.
DWORD SearchPathW(LPCWSTR path, LPCWSTR fileName, LPCWSTR extension, DWORD bufferLength,
                  LPWSTR buffer, LPWSTR* filePart);
#define SearchPath SearchPathW
