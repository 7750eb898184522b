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
