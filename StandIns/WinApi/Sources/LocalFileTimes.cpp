// File times in local time and as MS-DOS dates, as archives and FAT keep them.
#include <windows.h>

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

}  // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime)
{
    if (!fileTime || !localFileTime)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    const uint64_t ticks = StandIn::FromFileTimeStruct(*fileTime);
    const int64_t bias = CurrentBiasSeconds() * kTicksPerSecond;
    // Times near either end of the range would wrap: Windows refuses them.
    if (ticks >> 63 || (bias < 0 && ticks < uint64_t(-bias)))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    *localFileTime = StandIn::ToFileTimeStruct(uint64_t(int64_t(ticks) + bias));
    return TRUE;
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
