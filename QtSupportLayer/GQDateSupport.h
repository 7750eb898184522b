#pragma once
#include <QDate>
#include <QDateTime>
#include <QTime>

#include "GDateTime.h"

// Dates and times between the framework and Qt. A GDateTime keeps UTC
// fields; Qt values are taken and given as UTC or as the machine's local time.
namespace GQDateSupport {

// Noon of the day, taken as UTC (isUTC) or as local time.
GDateTime ToGDateTime(const QDate& date, bool isUTC);
// Milliseconds dropped; UTC for Qt::UTC, local time for any other time spec
// (an offset from UTC included).
GDateTime ToGDateTime(const QDateTime& dateTime);
// In UTC (keepUTC) or turned into local time.
QDateTime ToQDateTime(const GDateTime& dateTime, bool keepUTC);
QDate ToQDate(const GDateTime& dateTime, bool keepUTC);
QTime ToQTime(const GDateTime& dateTime, bool keepUTC);

}  // namespace GQDateSupport
