// File times (100 ns since 1601-01-01 UTC) against Unix times and calendar
// times, on the proleptic Gregorian calendar.
#include <windows.h>

#include <ctime>

#include "StandInFiles.h"

namespace {

constexpr uint64_t kTicksPerSecond = 10000000;
constexpr uint64_t kTicksPerDay = kTicksPerSecond * 86400;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochDays = 134774;
// 134774 days times 86400 is 11644473600 seconds, which FileTimeFromUnix adds and UnixFromFileTime
// subtracts.
constexpr int64_t kUnixEpochSeconds = kUnixEpochDays * 86400;

bool IsLeapYear(int64_t year)
{
    // Gregorian rule: 1700 is not a leap year, while 1600 and 2000 are.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int64_t year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must lie in 1..12, or kDays is indexed out of range.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1601-01-01 of a date; 1601 starts a 400-year cycle, which keeps
// the arithmetic free of negative values.
int64_t DaysSince1601(int64_t year, int month, int day)
{
    const int64_t years = year - 1601;
    // Whole years before `year`, plus one leap day per leap year among them. For 1970-01-01: 369
    // years give 134685 + 92 - 3 + 0 = 134774, which is kUnixEpochDays.
    int64_t days = years * 365 + years / 4 - years / 100 + years / 400;
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    return days + day - 1;
}

void DateFromDaysSince1601(int64_t days, int64_t& year, int& month, int& day)
{
    // Reverses DaysSince1601 by peeling off 400-year cycles, then centuries of 36524 days, then
    // 4-year groups of 1461 days, then years of 365 days.
    const int64_t cycles = days / 146097;  // days in 400 years
    days %= 146097;
    int64_t centuries = days / 36524;
    if (centuries == 4)
        centuries = 3;  // the last day of a 400-year cycle
    days -= centuries * 36524;
    const int64_t quads = days / 1461;
    days %= 1461;
    int64_t years = days / 365;
    if (years == 4)
        years = 3;  // the last day of a leap year
    days -= years * 365;
    year = 1601 + cycles * 400 + centuries * 100 + quads * 4 + years;
    month = 1;
    // The year is final before this loop, so February's length is right for it.
    while (days >= DaysInMonth(year, month)) {
        days -= DaysInMonth(year, month);
        ++month;
    }
    day = int(days) + 1;
}

}  // namespace

namespace StandIn {

uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds)
{
    const int64_t since1601 = seconds + kUnixEpochSeconds;
    // Times before 1601 come out as 0, so they do not wrap around in the unsigned result.
    if (since1601 < 0)
        return 0;
    // Nanoseconds are truncated to whole 100 ns ticks.
    return uint64_t(since1601) * kTicksPerSecond + uint64_t(nanoseconds / 100);
}

void UnixFromFileTime(uint64_t fileTime, int64_t& seconds, int64_t& nanoseconds)
{
    // Any 64-bit tick count divided by 10^7 fits an int64, so no input overflows here.
    seconds = int64_t(fileTime / kTicksPerSecond) - kUnixEpochSeconds;
    nanoseconds = int64_t(fileTime % kTicksPerSecond) * 100;
}

FILETIME ToFileTimeStruct(uint64_t fileTime)
{
    FILETIME result;
    result.dwLowDateTime = DWORD(fileTime);
    result.dwHighDateTime = DWORD(fileTime >> 32);
    return result;
}

uint64_t FromFileTimeStruct(const FILETIME& fileTime)
{
    return (uint64_t(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
}

uint64_t FileTimeNow()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return FileTimeFromUnix(now.tv_sec, now.tv_nsec);
}

}  // namespace StandIn

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    if (!fileTime || !systemTime)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    const uint64_t ticks = StandIn::FromFileTimeStruct(*fileTime);
    // Values of 2^63 and above are refused.
    if (ticks >> 63)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    const int64_t days = int64_t(ticks / kTicksPerDay);
    uint64_t within = ticks % kTicksPerDay;
    int64_t year;
    int month, day;
    DateFromDaysSince1601(days, year, month, day);
    systemTime->wYear = WORD(year);
    systemTime->wMonth = WORD(month);
    systemTime->wDay = WORD(day);
    // Sunday is 0. For example, 1970-01-01 is day 134774, and (134774 + 1) % 7 = 4, which is
    // Thursday.
    systemTime->wDayOfWeek = WORD((days + 1) % 7);  // 1601-01-01 was a Monday
    systemTime->wHour = WORD(within / (kTicksPerSecond * 3600));
    within %= kTicksPerSecond * 3600;
    systemTime->wMinute = WORD(within / (kTicksPerSecond * 60));
    within %= kTicksPerSecond * 60;
    systemTime->wSecond = WORD(within / kTicksPerSecond);
    // Ticks below one millisecond are dropped.
    systemTime->wMilliseconds = WORD(within % kTicksPerSecond / 10000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime)
{
    if (!systemTime || !fileTime)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    const SYSTEMTIME& t = *systemTime;
    // The month is checked before DaysInMonth because && stops early, so kDays is never indexed
    // with a bad month. wDayOfWeek is not read.
    const bool valid = t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 &&
                       t.wDay >= 1 && t.wDay <= DaysInMonth(t.wYear, t.wMonth) && t.wHour < 24 &&
                       t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
    if (!valid)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    const uint64_t days = uint64_t(DaysSince1601(t.wYear, t.wMonth, t.wDay));
    // The WORD fields are multiplied as unsigned int and then widened, so the days term carries
    // the 64-bit range.
    const uint64_t seconds = days * 86400 + t.wHour * 3600u + t.wMinute * 60u + t.wSecond;
    *fileTime = StandIn::ToFileTimeStruct(seconds * kTicksPerSecond + t.wMilliseconds * 10000u);
    return TRUE;
}
