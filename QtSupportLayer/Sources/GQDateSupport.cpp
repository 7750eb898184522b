/*
 * Converts between GDateTime and Qt dates. Fields go through GDateTime's constructors, and a UTC
 * QDateTime is built on the way out and turned into local time only when asked.
 */
#include "GQDateSupport.h"

namespace GQDateSupport {

GDateTime ToGDateTime(const QDate& date, bool isUTC)
{
    return GDateTime(date.day(), date.month(), date.year(), isUTC);
}

GDateTime ToGDateTime(const QDateTime& dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    // Milliseconds are dropped, and any time spec other than Qt::UTC passes false.
    return GDateTime(date.day(), date.month(), date.year(), time.hour(), time.minute(), time.second(),
                     dateTime.timeSpec() == Qt::UTC);
}

QDateTime ToQDateTime(const GDateTime& dateTime, bool keepUTC)
{
    // The GDateTime's fields are read as UTC.
    const QDateTime utc(QDate(dateTime.GetYear(), dateTime.GetMonth(), dateTime.GetDay()),
                        QTime(dateTime.GetHour(), dateTime.GetMinute(), dateTime.GetSecond()), Qt::UTC);
    return keepUTC ? utc : utc.toLocalTime();
}

QDate ToQDate(const GDateTime& dateTime, bool keepUTC)
{
    // With keepUTC false the day may shift: 23:30 UTC is the next day on a machine ahead of UTC.
    return ToQDateTime(dateTime, keepUTC).date();
}

QTime ToQTime(const GDateTime& dateTime, bool keepUTC)
{
    return ToQDateTime(dateTime, keepUTC).time();
}

}  // namespace GQDateSupport
