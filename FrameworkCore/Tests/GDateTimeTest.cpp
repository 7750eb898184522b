/*
 * Tests GDateTime, a value that keeps a UTC date and time together with an offset (a sign, hours
 * and minutes) used when it is shown or written in its own zone. UseZone pins the machine's zone
 * by setting TZ to POSIX rules. Values are built by constructors that take fields either as UTC or
 * local with a bool, or in an explicit offset. They are checked through Fields, which prints the
 * UTC fields and the offset, and through PDF, which writes the PDF date text. The last fixture
 * needs GDateTime::Initialize after the string pool is set up, so that month names and formats
 * exist for the text forms.
 */
#include "GDateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include <windows.h>

#include "GBuffer.h"

namespace {

// Zones as POSIX rules, so that no time-zone database is needed: central
// Europe with daylight saving from the last Sunday of March, 02:00, to the
// last Sunday of October, 03:00; and India, +05:30 all year.
const char cBerlin[] = "CET-1CEST,M3.5.0,M10.5.0/3";
const char cKolkata[] = "IST-5:30";
// Eastern North America: five hours behind UTC, with daylight saving from the second Sunday of
// March to the first Sunday of November, both at the default 02:00.
const char cNewYork[] = "EST5EDT,M3.2.0,M11.1.0";

// Every test runs in a process of its own, so a zone set here stays local to it.
void UseZone(const char* zone)
{
    // tzset makes the C library read TZ again, so the next local-time call uses the new zone.
    setenv("TZ", zone, 1);
    tzset();
}

// The sign comes from GetRelationToUTC, so a negative relation with a zero offset prints "-00:00".
// The year is not padded, so year 911 prints as "911".
std::string Fields(const GDateTime& t)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%d-%02d-%02d %02d:%02d:%02d %c%02d:%02d", int(t.GetYear()),
                  int(t.GetMonth()), int(t.GetDay()), int(t.GetHour()), int(t.GetMinute()), int(t.GetSecond()),
                  t.GetRelationToUTC() < 0 ? '-' : '+', int(t.GetOffsetHours()), int(t.GetOffsetMinutes()));
    return text;
}

// out starts with other text so that the test sees GetAsPDFDateTime replace it rather than append.
// The text is taken by the buffer's length.
std::string PDF(const GDateTime& t)
{
    GBuffer out("left over");
    t.GetAsPDFDateTime(out);
    return std::string(static_cast<const char*>(out), size_t(out.GetLength()));
}

TEST(GDateTime, WithoutNowIs1980InUTC)
{
    // With false the clock is not read: the value is 1980-01-01 00:00 UTC with a zero offset.
    const GDateTime t(false);
    EXPECT_EQ(Fields(t), "1980-01-01 00:00:00 +00:00");
    EXPECT_EQ(PDF(t), "D:19800101000000Z");
}

TEST(GDateTime, NowIsTheClockInUTCWithTheMachineOffset)
{
    // Kolkata has no daylight saving, so the machine offset is +05:30 whatever the date.
    UseZone(cKolkata);
    const time_t before = time(nullptr);
    const GDateTime now;
    const time_t after = time(nullptr);
    tm t;
    ASSERT_TRUE(gmtime_r(&after, &t));
    // The clock read just before and just after, taken as UTC fields, bound the value to the
    // second.
    const GDateTime upper(t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, true);
    ASSERT_TRUE(gmtime_r(&before, &t));
    const GDateTime lower(t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, true);
    EXPECT_TRUE(lower <= now && now <= upper) << Fields(now);
    EXPECT_EQ(now.GetRelationToUTC(), 1);
    EXPECT_EQ(now.GetOffsetHours(), 5);
    EXPECT_EQ(now.GetOffsetMinutes(), 30);
    // Written in its zone and read back, it is the same moment and zone.
    GDateTime back(false);
    EXPECT_EQ(back.SetFromPDFDateTime(GBuffer(PDF(now).c_str())), 1);
    EXPECT_EQ(Fields(back), Fields(now));
    // "D:" and fourteen digits fill sixteen characters, so the rest is the offset part.
    EXPECT_EQ(PDF(now).substr(16), "+05'30'");
}

struct ReadCase {
    const char* text;
    int32_t result;
    // A null `fields` means the value must stay as it was before the read.
    const char* fields;  // after reading into a value at 1980-01-01 UTC with offset -03:15
};

TEST(GDateTime, ReadsPDFDates)
{
    // Worked cases: "D:20150101000000+01'00'" is local midnight at +01:00, so UTC is an hour
    // earlier, 2014-12-31 23:00. A text without an offset takes its fields as UTC and keeps the
    // -03:15 already held. "D:2015-" gives a zero offset with a minus sign. "+01" without minutes
    // reads as +01:00, and minutes that cannot be read count as zero.
    const ReadCase cases[] = {
        {"D:2015", 1, "2015-01-01 00:00:00 -03:15"},
        {"D:20150101000000+01'00'", 1, "2014-12-31 23:00:00 +01:00"},
        {"D:20150305140309-05'30'", 1, "2015-03-05 19:33:09 -05:30"},
        {"D:20150305Z", 1, "2015-03-05 00:00:00 +00:00"},
        {"D:2015030512+01", 1, "2015-03-05 11:00:00 +01:00"},
        {"D:2015-", 1, "2015-01-01 00:00:00 -00:00"},
        {"20150305120000", 1, "2015-03-05 12:00:00 -03:15"},
        {"D:201503051200", 1, "2015-03-05 12:00:00 -03:15"},
        {"D:20150301003000+02'00'", 1, "2015-02-28 22:30:00 +02:00"},
        {"D:19101", 2, "2001-01-01 00:00:00 -03:15"},
        {"D:19115123123", 2, "2015-12-31 23:00:00 -03:15"},
        {"D:1915", 1, "1915-01-01 00:00:00 -03:15"},
        {"D:191010110120000Z", 2, "2001-01-10 12:00:00 +00:00"},
        {"D:19150615120000Z", 1, "1915-06-15 12:00:00 +00:00"},
        {"D:19100110120000Z", 1, "1910-01-10 12:00:00 +00:00"},
        {"D:09110101000000Z", 1, "911-01-01 00:00:00 +00:00"},
        {"D:2915123123", 1, "2915-12-31 23:00:00 -03:15"},
        // A sign where the offset's digits belong is no offset: read as any
        // other offset that cannot be read, never as an hour more or less.
        {"D:20150305120000--1'00'", 1, "2015-03-05 12:00:00 -00:00"},
        {"D:20150305120000+-1'00'", 1, "2015-03-05 12:00:00 +00:00"},
        {"D:20150305120000+01'-5'", 1, "2015-03-05 11:00:00 +01:00"},
        {"D:20150305120000+xx'00'", 1, "2015-03-05 12:00:00 +00:00"},
        {"Dx2015", 0, nullptr},
        {"D:201", 0, nullptr},
        {"D:201+01", 0, nullptr},
        {"D:20151301", 0, nullptr},
        {"D:20150001", 0, nullptr},
        {"D:20150100", 0, nullptr},
        {"D:2015010124", 0, nullptr},
        {"D:201501010060", 0, nullptr},
        {"D:20150101000060", 0, nullptr},
        {"D:", 0, nullptr},
        {"", 0, nullptr},
        {"D:ABCD", 0, nullptr},
    };
    for (const ReadCase& c : cases) {
        // The nine-value constructor reads its fields in the given offset, so local midnight at
        // -03:15 is 03:15 UTC. Set with true then moves the value to midnight UTC and keeps the
        // offset, which is the "-03:15" the expected fields show.
        GDateTime t(1, 1, 1980, 0, 0, 0, -1, 3, 15);
        ASSERT_EQ(Fields(t), "1980-01-01 03:15:00 -03:15");
        t.Set(1, 1, 1980, 0, 0, 0, true);
        const std::string before = Fields(t);
        // The static check must give the same result as the read for every text.
        EXPECT_EQ(GDateTime::CheckPDFDateTime(GBuffer(c.text)), c.result) << c.text;
        EXPECT_EQ(t.SetFromPDFDateTime(GBuffer(c.text)), c.result) << c.text;
        EXPECT_EQ(Fields(t), c.fields ? c.fields : before) << c.text;
    }
}

TEST(GDateTime, WritesPDFDatesInTheValuesZone)
{
    // The local fields are written with the offset, and a zero offset is written as Z whatever its
    // sign. The last value is 00:10 at -00:45, written as it was given.
    EXPECT_EQ(PDF(GDateTime(5, 3, 2015, 14, 3, 9, 1, 1, 0)), "D:20150305140309+01'00'");
    EXPECT_EQ(PDF(GDateTime(5, 3, 2015, 14, 3, 9, 1, 0, 0)), "D:20150305140309Z");
    EXPECT_EQ(PDF(GDateTime(5, 3, 2015, 8, 3, 9, -1, 5, 0)), "D:20150305080309-05'00'");
    EXPECT_EQ(PDF(GDateTime(5, 3, 2015, 8, 3, 9, -1, 0, 0)), "D:20150305080309Z");
    EXPECT_EQ(PDF(GDateTime(1, 1, 2015, 0, 10, 0, -1, 0, 45)), "D:20150101001000-00'45'");
    // Texts that carry their zone come back as they were written.
    const char* const texts[] = {"D:20150101000000+01'00'", "D:20151231233000-09'30'", "D:20160229120000Z"};
    for (const char* text : texts) {
        GDateTime t(false);
        ASSERT_EQ(t.SetFromPDFDateTime(GBuffer(text)), 1) << text;
        EXPECT_EQ(PDF(t), text);
    }
}

// Every text the writer makes reads back as the value it was made from, for
// every four-digit year, with and without an offset.
TEST(GDateTime, EveryWrittenYearReadsBack)
{
    // A zone with daylight saving is set so that the round trips also show the machine's zone
    // plays no part in them.
    UseZone(cBerlin);
    struct Moment {
        int32_t day, month, hour, minute, second, relation, offsetHours, offsetMinutes;
    };
    const Moment moments[] = {
        {1, 1, 0, 0, 0, 1, 0, 0},   {15, 6, 12, 0, 0, 1, 0, 0},  {10, 1, 12, 0, 0, 1, 2, 0},
        {31, 12, 23, 59, 59, -1, 5, 30}, {28, 2, 0, 30, 15, -1, 0, 45},
    };
    int failures = 0;
    // Five moments for each year; the loop stops after ten failures to keep the output short.
    for (int32_t year = 1; year <= 9998 && failures < 10; ++year) {
        for (const Moment& m : moments) {
            const GDateTime written(m.day, m.month, year, m.hour, m.minute, m.second, m.relation, m.offsetHours,
                                    m.offsetMinutes);
            const std::string text = PDF(written);
            GDateTime back(false);
            const int32_t result = back.SetFromPDFDateTime(GBuffer(text.c_str()));
            // A round trip must give result 1, the same UTC fields and offset, and the same text
            // again.
            if (result != 1 || Fields(back) != Fields(written) || PDF(back) != text) {
                ADD_FAILURE() << text << " read " << result << " as " << Fields(back) << ", written from "
                              << Fields(written);
                ++failures;
            }
        }
    }
}

// A year beyond four digits makes the text longer; it is cut at its usual length.
TEST(GDateTime, PDFTextIsCutAtItsLength)
{
    UseZone("UTC0");  // the seven-value constructor takes the machine's offset
    // Year 12345 adds one digit, so the last character, the closing quote, is cut.
    EXPECT_EQ(PDF(GDateTime(1, 1, 12345, 0, 0, 0, 1, 1, 0)), "D:123450101000000+01'00");
    // "D:" and fifteen digits already make seventeen characters, so the 'Z' a zero offset would
    // add is cut.
    EXPECT_EQ(PDF(GDateTime(1, 1, 12345, 0, 0, 0, true)).size(), 17u);
}

// Under a zone with daylight saving, values are read, shifted and written by
// the calendar alone: the machine's zone changes nothing, not even for UTC
// fields that, read as a local time there, would fall into the hour the clock
// skips (02:00-03:00 on 29 March 2015).
TEST(GDateTime, PDFDatesUnderAZoneWithDaylightSaving)
{
    UseZone(cBerlin);
    const char* const texts[] = {"D:20150329023000Z",       "D:20150329023000+02'00'", "D:20150329013000+01'00'",
                                 "D:20151025023000+02'00'", "D:20151025023000+01'00'", "D:20150705120000-04'00'"};
    // Worked example: 02:30 at +02:00 is 00:30 UTC; a text with Z keeps 02:30 as UTC even though
    // Berlin's clock skips that hour.
    const char* const utc[] = {"2015-03-29 02:30:00 +00:00", "2015-03-29 00:30:00 +02:00",
                               "2015-03-29 00:30:00 +01:00", "2015-10-25 00:30:00 +02:00",
                               "2015-10-25 01:30:00 +01:00", "2015-07-05 16:00:00 -04:00"};
    for (size_t i = 0; i < sizeof(texts) / sizeof(texts[0]); ++i) {
        GDateTime t(false);
        ASSERT_EQ(t.SetFromPDFDateTime(GBuffer(texts[i])), 1) << texts[i];
        EXPECT_EQ(Fields(t), utc[i]);
        EXPECT_EQ(PDF(t), texts[i]);
    }
}

TEST(GDateTime, PDFDatesUnderAHalfHourZone)
{
    UseZone(cKolkata);
    GDateTime t(false);
    ASSERT_EQ(t.SetFromPDFDateTime(GBuffer("D:20150329023000+05'30'")), 1);
    // 02:30 at +05:30 is 21:00 UTC on the day before.
    EXPECT_EQ(Fields(t), "2015-03-28 21:00:00 +05:30");
    EXPECT_EQ(PDF(t), "D:20150329023000+05'30'");
}

// The local-time forms use the machine's zone of that date.
TEST(GDateTime, LocalTimesFollowTheMachinesZone)
{
    UseZone(cBerlin);
    // Berlin is at +02:00 in July and +01:00 in January, so local noon is 10:00 and 11:00 UTC.
    EXPECT_EQ(Fields(GDateTime(1, 7, 2015, 12, 0, 0, false)).substr(0, 19), "2015-07-01 10:00:00");
    EXPECT_EQ(Fields(GDateTime(1, 1, 2015, 12, 0, 0, false)).substr(0, 19), "2015-01-01 11:00:00");
    // The date-only forms give 12:00, as UTC with true and as Berlin local time with false.
    EXPECT_EQ(Fields(GDateTime(1, 7, 2015, true)).substr(0, 19), "2015-07-01 12:00:00");
    EXPECT_EQ(Fields(GDateTime(1, 7, 2015, false)).substr(0, 19), "2015-07-01 10:00:00");
    UseZone(cKolkata);
    const GDateTime india(1, 7, 2015, 12, 0, 0, false);
    EXPECT_EQ(Fields(india), "2015-07-01 06:30:00 +05:30");
    // tm_mon counts from 0 and tm_year from 1900, so this is 2015-12-31 02:00; read as local at
    // +05:30 it is 20:30 UTC on the 30th, and read as UTC it is unchanged.
    tm local{};
    local.tm_mday = 31;
    local.tm_mon = 11;
    local.tm_year = 115;
    local.tm_hour = 2;
    GDateTime fromTm(false);
    fromTm.SetAnsiCTm(local, false);
    EXPECT_EQ(Fields(fromTm), "2015-12-30 20:30:00 +05:30");
    fromTm.SetAnsiCTm(local, true);
    EXPECT_EQ(Fields(fromTm), "2015-12-31 02:00:00 +05:30");
}

TEST(GDateTime, MachineOffsetIncludesDaylightSaving)
{
    struct ZoneCase {
        const char* zone;
        int32_t relation, standardHours, summerHours, minutes;
    };
    const ZoneCase cases[] = {{cBerlin, 1, 1, 2, 0}, {cNewYork, -1, 5, 4, 0}, {cKolkata, 1, 5, 5, 30},
                              {"UTC0", 1, 0, 0, 0}};
    for (const ZoneCase& c : cases) {
        UseZone(c.zone);
        const time_t now = time(nullptr);
        tm local;
        // The zone's daylight saving flag for this same moment decides which hours to expect.
        ASSERT_TRUE(localtime_r(&now, &local));
        int32_t relation = 0, hours = -1, minutes = -1;
        // Hours are always given as positive numbers, with east of UTC as relation 1 and west as
        // -1.
        GDateTime::GetLocalToUTCDifference(relation, hours, minutes);
        EXPECT_EQ(relation, c.relation) << c.zone;
        EXPECT_EQ(hours, local.tm_isdst > 0 ? c.summerHours : c.standardHours) << c.zone;
        EXPECT_EQ(minutes, c.minutes) << c.zone;
    }
}

struct CarryCase {
    int32_t day, month, year, hour, minute, second;
    const char* expected;
};

// Fields that run over carry into the next ones, also under a zone whose
// clock skips an hour.
TEST(GDateTime, NormalisesFieldsThatRunOver)
{
    UseZone(cBerlin);
    // Worked carries: month 13 is January of the next year; day 0 of March is the last day of
    // February (29 in 2016, 28 in 2100, 29 in 2000); month 0 is December and month -11 is January
    // of the year before. 02:30 on 29 March stays as given, even though Berlin's clock skips that
    // hour.
    const CarryCase cases[] = {
        {1, 13, 2015, 0, 0, 0, "2016-01-01 00:00:00"},  {1, 1, 2015, -1, 0, 0, "2014-12-31 23:00:00"},
        {31, 2, 2015, 0, 0, 0, "2015-03-03 00:00:00"},  {31, 2, 2016, 0, 0, 0, "2016-03-02 00:00:00"},
        {0, 3, 2016, 0, 0, 0, "2016-02-29 00:00:00"},   {1, 0, 2016, 0, 0, 0, "2015-12-01 00:00:00"},
        {1, -11, 2016, 0, 0, 0, "2015-01-01 00:00:00"}, {31, 12, 2015, 23, 59, 60, "2016-01-01 00:00:00"},
        {1, 1, 2015, 0, 0, -1, "2014-12-31 23:59:59"},  {29, 3, 2015, 2, 30, 0, "2015-03-29 02:30:00"},
        {1, 3, 2100, 0, 0, -1, "2100-02-28 23:59:59"},  {1, 3, 2000, 0, 0, -1, "2000-02-29 23:59:59"},
    };
    for (const CarryCase& c : cases) {
        GDateTime t(false);
        t.Set(c.day, c.month, c.year, c.hour, c.minute, c.second, true);
        EXPECT_EQ(Fields(t).substr(0, 19), c.expected);
    }
}

TEST(GDateTime, CalendarArithmetic)
{
    UseZone(cBerlin);
    GDateTime t(31, 1, 2015, 10, 0, 0, true);
    // 31 January plus a month is 31 February, which carries to 3 March.
    t.AddMonths(1);
    EXPECT_EQ(Fields(t).substr(0, 19), "2015-03-03 10:00:00");
    t.AddDays(-3);
    EXPECT_EQ(Fields(t).substr(0, 19), "2015-02-28 10:00:00");
    // The arguments run years, months, days, hours, minutes, seconds: 2015-02-28 10:00 plus a year
    // is 2016-02-28, plus a day is the 29th, and plus 14 hours is 1 March 00:00.
    t.AddTime(1, 0, 1, 14, 0, 0);
    EXPECT_EQ(Fields(t).substr(0, 19), "2016-03-01 00:00:00");
    t.AddTime(0, 0, 0, 0, 0, -1);
    EXPECT_EQ(Fields(t).substr(0, 19), "2016-02-29 23:59:59");
    // Minus 14 months from 2016-02-29 gives 2014-12-29.
    t.AddMonths(-14);
    EXPECT_EQ(Fields(t).substr(0, 19), "2014-12-29 23:59:59");
}

TEST(GDateTime, DistancesInSecondsAndDays)
{
    UseZone(cBerlin);
    const GDateTime a(27, 3, 2015, 0, 0, 0, true);
    const GDateTime b(28, 3, 2015, 12, 0, 0, true);
    // 36 hours is 129,600 s; whole days are counted toward zero, so 1.5 days gives 1 one way round
    // and -1 the other.
    EXPECT_EQ(b.GetSecondsBetween(a), 129600.0);
    EXPECT_EQ(b.GetDaysBetween(a), 1);
    EXPECT_EQ(a.GetDaysBetween(b), -1);
    // Across the night the clocks go forward, a UTC day is still 86,400 s.
    const GDateTime c(29, 3, 2015, 12, 0, 0, true);
    EXPECT_EQ(c.GetSecondsBetween(b), 86400.0);
    EXPECT_EQ(c.GetDaysBetween(b), 1);
    EXPECT_TRUE(AreEqual(b, GDateTime(28, 3, 2015, 12, 0, 1, true), 1.5));
    // The values are exactly one second apart, so a tolerance of 1.0 seconds is not enough.
    EXPECT_FALSE(AreEqual(b, GDateTime(28, 3, 2015, 12, 0, 1, true), 1.0));
    EXPECT_TRUE(AreEqual(b, b, 0.5));
}

TEST(GDateTime, ComparisonIgnoresTheOffset)
{
    // Both values are 13:00 UTC, once at +01:00 and once at -05:00.
    const GDateTime a(5, 3, 2015, 14, 0, 0, 1, 1, 0);
    const GDateTime b(5, 3, 2015, 8, 0, 0, -1, 5, 0);
    EXPECT_EQ(Fields(a).substr(0, 19), Fields(b).substr(0, 19));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_EQ(a.CompareWith(b), 0);
    EXPECT_TRUE(a <= b);
    EXPECT_FALSE(a < b);
    struct Order {
        GDateTime earlier, later;
    };
    const Order orders[] = {
        {GDateTime(31, 12, 2014, 23, 59, 59, true), GDateTime(1, 1, 2015, 0, 0, 0, true)},
        {GDateTime(1, 2, 2015, 0, 0, 0, true), GDateTime(1, 3, 2015, 0, 0, 0, true)},
        {GDateTime(1, 2, 2015, 10, 0, 0, true), GDateTime(1, 2, 2015, 10, 0, 1, true)},
        {GDateTime(1, 2, 2015, 10, 0, 59, true), GDateTime(1, 2, 2015, 10, 1, 0, true)},
    };
    for (const Order& o : orders) {
        // CompareWith gives -1, 0 or 1.
        EXPECT_EQ(o.earlier.CompareWith(o.later), -1);
        EXPECT_EQ(o.later.CompareWith(o.earlier), 1);
        EXPECT_TRUE(o.earlier < o.later);
        EXPECT_FALSE(o.later <= o.earlier);
        EXPECT_TRUE(o.earlier != o.later);
    }
}

TEST(GDateTime, SetDateAndTimeInUTCOrInTheValuesZone)
{
    GDateTime t(5, 3, 2015, 23, 30, 0, 1, 2, 0);  // 21:30 UTC
    // With false the time is taken in the value's zone on its local date, 5 March; 01:15 at +02:00
    // is 23:15 UTC on the 4th.
    t.SetTime(1, 15, 0, false);                   // 01:15 of 5 March at +02:00
    EXPECT_EQ(Fields(t), "2015-03-04 23:15:00 +02:00");
    t.SetDate(1, 1, 2016, false);  // 1 January 2016, 01:15 at +02:00
    EXPECT_EQ(Fields(t), "2015-12-31 23:15:00 +02:00");
    // With true the date is a UTC date, and the UTC time 23:15 is kept.
    t.SetDate(10, 2, 2016, true);
    EXPECT_EQ(Fields(t), "2016-02-10 23:15:00 +02:00");
    // Hour 24 carries into the next day.
    t.SetTime(24, 0, 0, true);
    EXPECT_EQ(Fields(t), "2016-02-11 00:00:00 +02:00");
}

TEST(GDateTime, CopyAndSetKeepEveryField)
{
    const GDateTime source(5, 3, 2015, 14, 3, 9, -1, 3, 30);
    GDateTime target(false);
    target.Set(source);
    EXPECT_EQ(Fields(target), Fields(source));
    const GDateTime copy = source;
    // 14:03:09 at -03:30 is 17:33:09 UTC.
    EXPECT_EQ(Fields(copy), "2015-03-05 17:33:09 -03:30");
    GDateTime assigned(false);
    assigned = source;
    EXPECT_EQ(Fields(assigned), Fields(source));
}

TEST(GDateTime, BrokenDownTimeLeavesOtherMembers)
{
    const GDateTime t(5, 3, 2015, 14, 3, 9, true);
    tm out;
    out.tm_wday = 77;
    out.tm_yday = 888;
    out.tm_isdst = 1;
    // GetAnsiCTm fills the UTC fields and sets tm_isdst to -1, and leaves the weekday and day of
    // the year as they were.
    t.GetAnsiCTm(out);
    EXPECT_EQ(out.tm_mday, 5);
    EXPECT_EQ(out.tm_mon, 2);
    EXPECT_EQ(out.tm_year, 115);
    EXPECT_EQ(out.tm_hour, 14);
    EXPECT_EQ(out.tm_min, 3);
    EXPECT_EQ(out.tm_sec, 9);
    EXPECT_EQ(out.tm_isdst, -1);
    EXPECT_EQ(out.tm_wday, 77);
    EXPECT_EQ(out.tm_yday, 888);
}

TEST(GDateTime, TranslateAddsTheOffset)
{
    int32_t day = 31, month = 12, year = 2015, hour = 22, minute = 45, second = 0;
    // Adding +05:30 to 22:45 on 31 December gives 04:15 on 1 January; the call with -1 below takes
    // the same amount off again.
    GDateTime::TranslateUTCToLocal(day, month, year, hour, minute, second, 1, 5, 30);
    EXPECT_EQ(Fields(GDateTime(day, month, year, hour, minute, second, true)).substr(0, 19), "2016-01-01 04:15:00");
    GDateTime::TranslateUTCToLocal(day, month, year, hour, minute, second, -1, 5, 30);
    EXPECT_EQ(Fields(GDateTime(day, month, year, hour, minute, second, true)).substr(0, 19), "2015-12-31 22:45:00");
}

TEST(GDateTime, ElapsedSecondsCountsFromSystemStart)
{
    // GetTickCount counts milliseconds, so dividing by 1000 gives seconds that bound the value.
    const DWORD before = GetTickCount() / 1000;
    const uint32_t elapsed = GDateTime::ElapsedSeconds();
    const DWORD after = GetTickCount() / 1000;
    EXPECT_GE(elapsed, before);
    EXPECT_LE(elapsed, after);
}

}  // namespace

#include "StringPoolTestSupport.h"

namespace {

class GDateTimeTextTest : public StringPoolTest {
protected:
    void SetUp() override
    {
        StringPoolTest::SetUp();
        // Initialize comes after the pool's own set-up, so the strings it registers land in the
        // pool the test uses.
        GDateTime::Initialize();
    }

    static std::string Date(const GDateTime& t, bool utc, const char* format = "")
    {
        // out starts with other text so that the tests see the result replace it; an empty format
        // takes the registered one.
        GString out("left over");
        t.GetDateAsString(out, utc, GString(format));
        return Utf8(out);
    }

    static std::string Time(const GDateTime& t, bool utc, const char* format = "")
    {
        GString out("left over");
        t.GetTimeAsString(out, utc, GString(format));
        return Utf8(out);
    }
};

TEST_F(GDateTimeTextTest, RegistersMonthNamesAndFormatsInEnglish)
{
    const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(Utf8(GStringPool::GetString(GString("enUS"), 2401 + i)), months[i]);
    // In the registered date format %1 is the day, %2 the month name and %3 the year; in the time
    // format %1 is seconds, %2 minutes and %3 hours.
    EXPECT_EQ(Utf8(GStringPool::GetString(GString("enUS"), 2413)), "%2 %1, %3");
    EXPECT_EQ(Utf8(GStringPool::GetString(GString("enUS"), 2414)), "%3:%2:%1");
}

TEST_F(GDateTimeTextTest, DateAndTimeInTheValuesZoneOrInUTC)
{
    const GDateTime t(5, 3, 2015, 14, 3, 9, 1, 1, 0);
    EXPECT_EQ(Date(t, false), "March 5, 2015");
    EXPECT_EQ(Time(t, false), "14:03:09");
    // With true the time is shown in UTC: 14:03:09 at +01:00 is 13:03:09.
    EXPECT_EQ(Time(t, true), "13:03:09");
    const GDateTime newYear(1, 1, 2016, 0, 30, 0, 1, 1, 0);
    EXPECT_EQ(Date(newYear, false), "January 1, 2016");
    // 00:30 on 1 January at +01:00 is still 2015 in UTC.
    EXPECT_EQ(Date(newYear, true), "December 31, 2015");
    EXPECT_EQ(Time(newYear, true), "23:30:00");
    EXPECT_EQ(Time(GDateTime(7, 11, 2015, 9, 5, 3, -1, 0, 0), false), "09:05:03");
}

TEST_F(GDateTimeTextTest, GivenFormatsAndOtherLanguages)
{
    const GDateTime t(5, 3, 2015, 14, 3, 9, -1, 5, 0);
    EXPECT_EQ(Date(t, false, "%1.%2.%3"), "5.March.2015");
    EXPECT_EQ(Time(t, false, "%3h%2m%1s"), "14h03m09s");
    // 14:03 at -05:00 is 19:03 UTC.
    EXPECT_EQ(Time(t, true, "%3:%2"), "19:03");
    // A language of its own for the month names; the format comes from English.
    GStringPool::GetTable(GString("deDE"))
        .SetString(2403, UnicodeString(u"M\u00e4rz"), GUnicodeEncoding::GetInstance());
    ASSERT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    EXPECT_EQ(Date(t, false), "M\xC3\xA4rz 5, 2015");
    // Only March has a German name, so April must still come out in English.
    EXPECT_EQ(Date(GDateTime(5, 4, 2015, 12, 0, 0, 1, 0, 0), false), "April 5, 2015");
}

}  // namespace
