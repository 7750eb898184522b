#pragma once
// Calendar times and their conversion to and from file times (UTC).
#include "wintypes.h"

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

// Fails with ERROR_INVALID_PARAMETER for file times of 2^63 or more.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
// Ignores wDayOfWeek; fails with ERROR_INVALID_PARAMETER for a field out of
// range (years 1601 to 30827).
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
