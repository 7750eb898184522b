#pragma once
// File-time conversions that only a few callers make, declared where Windows
// declares the first of them. windows.h does not include this header, so
// adding to it rebuilds only its own users.
#include "windows.h"

// An MS-DOS date (years since 1980 from bit 9, month, day) and time (hours
// from bit 11, minutes, seconds / 2) as a file time; fails with
// ERROR_INVALID_PARAMETER for a month, day, hour, minute or second outside
// its range.
BOOL DosDateTimeToFileTime(WORD fatDate, WORD fatTime, LPFILETIME fileTime);

// A local file time back in UTC, with the bias FileTimeToLocalFileTime adds
// (the zone's bias of today).
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
