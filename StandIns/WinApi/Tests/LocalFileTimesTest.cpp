// File times in local time and as MS-DOS dates and times.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "TestZone.h"

namespace {

// Builds a UTC FILETIME from calendar fields, with milliseconds and day of week left at zero. A
// failed conversion is recorded as a test failure, and the zero-initialised result is still
// returned.
FILETIME At(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME time = {};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    FILETIME result = {};
    EXPECT_TRUE(SystemTimeToFileTime(&time, &result));
    return result;
}

uint64_t Ticks(const FILETIME& time)
{
    // The 100-nanosecond count is split across two 32-bit halves. The high half is shifted up
    // first, since << binds tighter than |.
    return uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

TEST(DosDateTime, FieldsOfTheFatFormat)
{
    const struct {
        FILETIME time;
        WORD date;
        WORD clock;
    } cases[] = {
        // (year - 1980) << 9 | month << 5 | day; hour << 11 | minute << 5 | second / 2
        {At(2011, 3, 14, 15, 9, 26), 0x3E6E, 0x792D},
        {At(2011, 3, 14, 15, 9, 27), 0x3E6E, 0x792D},  // odd seconds round down
        {At(1980, 1, 1, 0, 0, 0), 0x0021, 0x0000},
        {At(2107, 12, 31, 23, 59, 59), 0xFF9F, 0xBF7D},
        {At(2000, 2, 29, 12, 0, 0), 0x285D, 0x6000},
    };
    // Worked through for 2011-03-14 15:09:26: date is 31 << 9 | 3 << 5 | 14 = 0x3E6E, and clock is
    // 15 << 11 | 9 << 5 | 13 = 0x792D. The year 2107 is 127, the largest that fits in seven bits,
    // giving 0xFF9F.
    for (const auto& c : cases) {
        WORD date = 0, clock = 0;
        ASSERT_TRUE(FileTimeToDosDateTime(&c.time, &date, &clock));
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(clock, c.clock);
    }
}

TEST(DosDateTime, OutsideTheFatYearsFails)
{
    // Only 1980 through 2107 fit the seven-bit year, so a moment just before or just after that
    // range fails with ERROR_INVALID_PARAMETER.
    for (const FILETIME& time : {At(1979, 12, 31, 23, 59, 59), At(2108, 1, 1, 0, 0, 0)}) {
        WORD date = 7, clock = 7;
        SetLastError(0);
        EXPECT_FALSE(FileTimeToDosDateTime(&time, &date, &clock));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    const FILETIME time = At(2011, 3, 14, 0, 0, 0);
    WORD date = 0;
    // A null pointer for either output, or for the input, also fails.
    EXPECT_FALSE(FileTimeToDosDateTime(&time, &date, nullptr));
    EXPECT_FALSE(FileTimeToDosDateTime(nullptr, &date, &date));
}

TEST(LocalFileTime, AddsTheZonesOffset)
{
    const struct {
        const char* zone;
        int64_t offsetSeconds;
    } cases[] = {
        {"UTC0", 0},
        {"JST-9", 9 * 3600},
        {"EST5", -5 * 3600},
        {"<+0530>-5:30", 5 * 3600 + 1800},
    };
    const FILETIME utc = At(2011, 3, 14, 15, 9, 26);
    for (const auto& c : cases) {
        ZoneScope zone(c.zone);
        FILETIME local = {};
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local)) << c.zone;
        // At 10,000,000 ticks a second, local minus UTC is the zone's offset in seconds times
        // that. POSIX zone strings count west as positive, so "JST-9" is nine hours ahead and
        // "EST5" five hours behind.
        EXPECT_EQ(int64_t(Ticks(local) - Ticks(utc)), c.offsetSeconds * 10000000) << c.zone;
    }
}

TEST(LocalFileTime, DaylightSavingTimeAsItIsNow)
{
    // As on Windows, winter and summer dates alike take today's bias.
    ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const time_t now = time(nullptr);
    struct tm local = {};
    ASSERT_TRUE(localtime_r(&now, &local));
    // tm_gmtoff is the offset east of UTC in seconds at this moment, summer time included if it
    // applies now.
    const int64_t bias = int64_t(local.tm_gmtoff) * 10000000;
    for (const FILETIME& utc : {At(2011, 1, 10, 12, 0, 0), At(2011, 7, 10, 12, 0, 0)}) {
        FILETIME converted = {};
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &converted));
        EXPECT_EQ(int64_t(Ticks(converted) - Ticks(utc)), bias);
    }
}

TEST(LocalFileTime, RefusesNullAndTimesThatWouldWrap)
{
    ZoneScope zone("EST5");
    // A zero FILETIME in a zone five hours west would fall below zero, so it is refused with
    // ERROR_INVALID_PARAMETER.
    FILETIME zero = {};
    FILETIME out = {};
    EXPECT_FALSE(FileTimeToLocalFileTime(&zero, &out));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(FileTimeToLocalFileTime(nullptr, &out));
    EXPECT_FALSE(FileTimeToLocalFileTime(&zero, nullptr));
}

}  // namespace
