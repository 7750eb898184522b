// MS-DOS dates and local file times back to file times, as extracting
// archives needs them: an entry's date is local time in the FAT form.
#include <windows.h>
#include <winbase.h>

#include <ctime>

#include "StandInFiles.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000;

// Seconds east of UTC that local time is now (tzset first, so that a change
// of TZ within the process counts), the bias FileTimeToLocalFileTime adds.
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

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime)
{
    if (!localFileTime || !fileTime)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    const uint64_t ticks = StandIn::FromFileTimeStruct(*localFileTime);
    const int64_t bias = CurrentBiasSeconds() * kTicksPerSecond;
    // Times near either end of the range would wrap: Windows refuses them.
    if (ticks >> 63 || (bias > 0 && ticks < uint64_t(bias)))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    *fileTime = StandIn::ToFileTimeStruct(uint64_t(int64_t(ticks) - bias));
    return TRUE;
}
