#pragma once
// The C runtime's wide-string functions the Win32 code calls, on WCHAR
// (char16_t) rather than the platform's wchar_t.
#include <cstdio>

#include "wintypes.h"

// Compares ignoring case as the "C" locale does: only A to Z fold.
int _wcsicmp(const WCHAR* a, const WCHAR* b);

// Opens a file as the C runtime does on Windows: the path by the Windows
// rules of CreateFileW (drives, case, read-only and share modes, sharing
// everything itself), the mode "r", "w" or "a" with "+" and "b" or "t". Null
// with errno set (ENOENT, EACCES, EEXIST, EINVAL) on failure.
FILE* _wfopen(const WCHAR* fileName, const WCHAR* mode);
