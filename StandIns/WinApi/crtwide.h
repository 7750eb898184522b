#pragma once
// The C runtime's wide-string functions the Win32 code calls, on WCHAR
// (char16_t) rather than the platform's wchar_t.
#include "wintypes.h"

// Compares ignoring case as the "C" locale does: only A to Z fold.
int _wcsicmp(const WCHAR* a, const WCHAR* b);
