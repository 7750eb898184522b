// MS-DOS dates and local file times back to file times.
#include <windows.h>
#include <winbase.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "TestZone.h"

namespace {

// Joins the two 32-bit halves of a FILETIME into one count of 100-nanosecond steps, so times can
// be subtracted and compared as plain integers.
uint64_t Ticks(const FILETIME& time)
{
    return uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// Inverse of Ticks: the low 32 bits go to dwLowDateTime and the high 32 bits to dwHighDateTime.
FILETIME FromTicks(uint64_t ticks)
{
    FILETIME time;
    time.dwLowDateTime = DWORD(ticks);
    time.dwHighDateTime = DWORD(ticks >> 32);
    return time;
}

TEST(DosDateTimeToFileTime, FieldsOfTheFatFormat)
{
    // The third case is the largest year the seven-bit year field holds, 1980 + 127: 127 << 9 is
    // 0xFE00, plus 12 << 5 (0x180) and 31 (0x1F) gives 0xFF9F.
    const struct {
        WORD date, clock;
        WORD year, month, day, hour, minute, second;
    } cases[] = {
        // (year - 1980) << 9 | month << 5 | day; hour << 11 | minute << 5 | second / 2
        {0x3E6E, 0x792D, 2011, 3, 14, 15, 9, 26},
        {0x0021, 0x0000, 1980, 1, 1, 0, 0, 0},
        {0xFF9F, 0xBF7D, 2107, 12, 31, 23, 59, 58},
        {0x285D, 0x6000, 2000, 2, 29, 12, 0, 0},
    };
    // Each case is checked both ways: the packed words must give the listed fields, and the time
    // they give must pack back to the same words. Trace of the first clock word: 15 << 11 is
    // 0x7800, 9 << 5 is 0x120, 26 / 2 is 13 (0xD), together 0x792D.
    for (const auto& c : cases) {
        FILETIME fileTime = {};
        ASSERT_TRUE(DosDateTimeToFileTime(c.date, c.clock, &fileTime)) << c.year;
        SYSTEMTIME time = {};
        ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &time));
        EXPECT_EQ(time.wYear, c.year);
        EXPECT_EQ(time.wMonth, c.month);
        EXPECT_EQ(time.wDay, c.day);
        EXPECT_EQ(time.wHour, c.hour);
        EXPECT_EQ(time.wMinute, c.minute);
        EXPECT_EQ(time.wSecond, c.second);
        // Milliseconds stay zero because the clock word keeps seconds halved, in two-second steps;
        // 58 seconds is stored as 29.
        EXPECT_EQ(time.wMilliseconds, 0);
        // And back to the same fields.
        WORD date = 0, clock = 0;
        ASSERT_TRUE(FileTimeToDosDateTime(&fileTime, &date, &clock));
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(clock, c.clock);
    }
}

TEST(DosDateTimeToFileTime, FieldsOutOfRangeFail)
{
    // The last case, clock 30, doubles to 60 seconds; the two before it put 24 in the hour bits
    // and 60 in the minute bits.
    const struct {
        WORD date, clock;
    } cases[] = {
        {0x0000, 0x0000},             // month 0, day 0: an entry without a date
        {0x3E0E, 0x0000},             // month 0
        {0x3FAE, 0x0000},             // month 13
        {0x3E60, 0x0000},             // day 0
        {0x3E5E, 0x0000},             // 30 February 2011
        {0x3E6E, 24 << 11},           // hour 24
        {0x3E6E, 60 << 5},            // minute 60
        {0x3E6E, 30},                 // second 60
    };
    for (const auto& c : cases) {
        FILETIME fileTime = FromTicks(77);
        // Clearing the error first makes the ERROR_INVALID_PARAMETER checked below come from this
        // call, not from an earlier one.
        SetLastError(0);
        EXPECT_FALSE(DosDateTimeToFileTime(c.date, c.clock, &fileTime)) << c.date << " " << c.clock;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // A null output is refused even with valid date and clock words.
    EXPECT_FALSE(DosDateTimeToFileTime(0x3E6E, 0, nullptr));
}

TEST(LocalFileTimeToFileTime, TakesOffTheZonesOffset)
{
    // Zones are POSIX TZ strings, whose sign is the reverse of the offset: "JST-9" is nine hours
    // ahead of UTC. offsetSeconds is local minus UTC.
    const struct {
        const char* zone;
        int64_t offsetSeconds;
    } cases[] = {
        {"UTC0", 0},
        {"JST-9", 9 * 3600},
        {"EST5", -5 * 3600},
        {"<+0530>-5:30", 5 * 3600 + 1800},
    };
    FILETIME local = {};
    ASSERT_TRUE(DosDateTimeToFileTime(0x3E6E, 0x792D, &local));
    for (const auto& c : cases) {
        // Each pass runs under the zone this object names, and it ends with the pass.
        ZoneScope zone(c.zone);
        FILETIME utc = {};
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc)) << c.zone;
        // For zones behind UTC the unsigned difference wraps; for "EST5" the int64_t cast turns it
        // back into -18000 * 10^7.
        EXPECT_EQ(int64_t(Ticks(local) - Ticks(utc)), c.offsetSeconds * 10000000) << c.zone;
        // The C library's reading of the same local time agrees.
        struct tm fields = {};
        fields.tm_year = 2011 - 1900;
        fields.tm_mon = 2;
        fields.tm_mday = 14;
        fields.tm_hour = 15;
        fields.tm_min = 9;
        fields.tm_sec = 26;
        // tm_isdst of -1 lets mktime decide daylight saving itself, as the zone under test does.
        fields.tm_isdst = -1;
        const time_t unix = mktime(&fields);
        // Ticks over 10^7 are seconds since 1601; less 11644473600, the seconds from 1601 to 1970,
        // they are the Unix time mktime returns.
        EXPECT_EQ(int64_t(Ticks(utc) / 10000000) - 11644473600, int64_t(unix)) << c.zone;
        // FileTimeToLocalFileTime undoes it.
        FILETIME again = {};
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &again));
        EXPECT_EQ(Ticks(again), Ticks(local));
    }
}

TEST(LocalFileTimeToFileTime, RefusesNullAndTimesThatWouldWrap)
{
    ZoneScope zone("JST-9");
    const FILETIME early = FromTicks(1000);
    FILETIME out = {};
    SetLastError(0);
    // Nine hours ahead, UTC is local minus 9 * 3600 * 10^7 ticks; from 1000 ticks that would go
    // below zero, so it is refused.
    EXPECT_FALSE(LocalFileTimeToFileTime(&early, &out));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // A tick count with the top bit set, 2^63, is refused as input.
    const FILETIME huge = FromTicks(uint64_t(1) << 63);
    EXPECT_FALSE(LocalFileTimeToFileTime(&huge, &out));
    EXPECT_FALSE(LocalFileTimeToFileTime(nullptr, &out));
    EXPECT_FALSE(LocalFileTimeToFileTime(&early, nullptr));
}

}  // namespace
