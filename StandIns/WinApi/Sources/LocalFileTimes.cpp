// File times in local time and as MS-DOS dates, as archives and FAT keep them.
#include <windows.h>
#include <winbase.h>

#include <ctime>

#include "StandInFiles.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000;

// Seconds east of UTC that local time is now. tzset first, so that a change
// of TZ within the process counts, as a change of the zone does on Windows.
int64_t CurrentBiasSeconds()
{
    tzset();
    const time_t now = time(nullptr);
    struct tm local = {};
    if (!localtime_r(&now, &local))
        return 0;
    return int64_t(local.tm_gmtoff);
}

// Moves a file time by `shift` ticks. Times near either end of the range
// would wrap: Windows refuses them.
BOOL ShiftFileTime(const FILETIME* from, LPFILETIME to, int64_t shift)
{
    if (!from || !to)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    const uint64_t ticks = StandIn::FromFileTimeStruct(*from);
    if (ticks >> 63 || (shift < 0 && ticks < uint64_t(-shift)))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    *to = StandIn::ToFileTimeStruct(uint64_t(int64_t(ticks) + shift));
    return TRUE;
}

}  // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime)
{
    return ShiftFileTime(fileTime, localFileTime, CurrentBiasSeconds() * kTicksPerSecond);
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime)
{
    return ShiftFileTime(localFileTime, fileTime, -CurrentBiasSeconds() * kTicksPerSecond);
}

BOOL FileTimeToDosDateTime(const FILETIME* fileTime, LPWORD fatDate, LPWORD fatTime)
{
    SYSTEMTIME time;
    if (!fileTime || !fatDate || !fatTime || !FileTimeToSystemTime(fileTime, &time) ||
        time.wYear < 1980 || time.wYear > 2107)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    *fatDate = WORD((time.wYear - 1980) << 9 | time.wMonth << 5 | time.wDay);
    *fatTime = WORD(time.wHour << 11 | time.wMinute << 5 | time.wSecond / 2);
    return TRUE;
}

BOOL DosDateTimeToFileTime(WORD fatDate, WORD fatTime, LPFILETIME fileTime)
{
    if (!fileTime)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    SYSTEMTIME time = {};
    time.wYear = WORD(1980 + (fatDate >> 9));
    time.wMonth = WORD((fatDate >> 5) & 0x0F);
    time.wDay = WORD(fatDate & 0x1F);
    time.wHour = WORD(fatTime >> 11);
    time.wMinute = WORD((fatTime >> 5) & 0x3F);
    time.wSecond = WORD((fatTime & 0x1F) * 2);
    // SystemTimeToFileTime refuses every field out of its range.
    return SystemTimeToFileTime(&time, fileTime);
}
