// Dates and times between the framework and Qt, in UTC and around both
// daylight-saving changes of a real zone.
#include <gtest/gtest.h>

#include <time.h>

#include "EncodingTestSupport.h"
#include "GQDateSupport.h"

using namespace GQDateSupport;

namespace {

// "D.M.YYYY hh:mm:ss" of the UTC fields.
std::string Fields(const GDateTime& value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d %02d:%02d:%02d", value.GetDay(), value.GetMonth(),
                  value.GetYear(), value.GetHour(), value.GetMinute(), value.GetSecond());
    return text;
}

// The machine's zone is Berlin's: CET, and CEST from the last Sunday in
// March (02:00 becomes 03:00) to the last Sunday in October (03:00 becomes
// 02:00).
class BerlinTime : public ::testing::Test {
protected:
    BerlinTime() : mZone("TZ", "Europe/Berlin") { tzset(); }
    ~BerlinTime() override { tzset(); }

private:
    ScopedEnvironment mZone;
};

TEST_F(BerlinTime, ADateIsNoonOfTheDay)
{
    EXPECT_EQ(Fields(ToGDateTime(QDate(2015, 3, 1), true)), "1.3.2015 12:00:00");
    EXPECT_EQ(Fields(ToGDateTime(QDate(2015, 3, 1), false)), "1.3.2015 11:00:00");
    // Noon local on the days of the changes: before it in spring, after it in
    // autumn, so the summer offset holds on the first and the winter one on
    // the second.
    EXPECT_EQ(Fields(ToGDateTime(QDate(2015, 3, 29), false)), "29.3.2015 10:00:00");
    EXPECT_EQ(Fields(ToGDateTime(QDate(2015, 10, 25), false)), "25.10.2015 11:00:00");
}

TEST_F(BerlinTime, DateTimesIntoTheFramework)
{
    const struct {
        QDateTime value;
        const char* utc;
    } cases[] = {
        {QDateTime(QDate(2015, 3, 1), QTime(12, 0, 0, 999), Qt::UTC), "1.3.2015 12:00:00"},
        {QDateTime(QDate(2015, 3, 29), QTime(1, 59, 59), Qt::LocalTime), "29.3.2015 00:59:59"},
        {QDateTime(QDate(2015, 3, 29), QTime(3, 0, 0), Qt::LocalTime), "29.3.2015 01:00:00"},
        {QDateTime(QDate(2015, 10, 25), QTime(1, 59, 59), Qt::LocalTime), "24.10.2015 23:59:59"},
        {QDateTime(QDate(2015, 10, 25), QTime(3, 0, 0), Qt::LocalTime), "25.10.2015 02:00:00"},
        {QDateTime(QDate(2015, 12, 31), QTime(23, 30, 0), Qt::UTC), "31.12.2015 23:30:00"},
        // An offset from UTC counts as local time: the fields are read as
        // Berlin's.
        {QDateTime(QDate(2015, 7, 1), QTime(12, 0, 0), Qt::OffsetFromUTC, -5 * 3600), "1.7.2015 10:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fields(ToGDateTime(c.value)), c.utc) << c.value.toString(Qt::ISODate).toStdString();
}

TEST_F(BerlinTime, DateTimesIntoQt)
{
    const struct {
        GDateTime value;
        const char* local;
        int offset;
    } cases[] = {
        {GDateTime(29, 3, 2015, 0, 59, 59, true), "2015-03-29T01:59:59", 3600},
        {GDateTime(29, 3, 2015, 1, 0, 0, true), "2015-03-29T03:00:00", 7200},
        {GDateTime(25, 10, 2015, 0, 30, 0, true), "2015-10-25T02:30:00", 7200},
        {GDateTime(25, 10, 2015, 1, 30, 0, true), "2015-10-25T02:30:00", 3600},
        {GDateTime(1, 3, 2015, 12, 0, 0, true), "2015-03-01T13:00:00", 3600},
    };
    for (const auto& c : cases) {
        const QDateTime utc = ToQDateTime(c.value, true);
        EXPECT_EQ(utc.timeSpec(), Qt::UTC);
        EXPECT_EQ(Fields(ToGDateTime(utc)), Fields(c.value));
        const QDateTime local = ToQDateTime(c.value, false);
        EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(local.toString(Qt::ISODate).toStdString(), c.local);
        EXPECT_EQ(local.offsetFromUtc(), c.offset) << c.local;
        EXPECT_EQ(local.toUTC(), utc) << "the same moment";
        EXPECT_EQ(ToQDate(c.value, false), local.date());
        EXPECT_EQ(ToQTime(c.value, false), local.time());
        EXPECT_EQ(ToQDate(c.value, true), utc.date());
        EXPECT_EQ(ToQTime(c.value, true), utc.time());
    }
    EXPECT_EQ(ToQTime(GDateTime(1, 3, 2015, 12, 0, 0, true), true).msec(), 0);
}

}  // namespace
