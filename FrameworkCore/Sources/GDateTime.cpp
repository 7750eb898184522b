/*
 * Stores a moment as UTC calendar fields plus a zone offset (its sign in mRelation, then hours and
 * minutes), which is used to present or accept local time and in PDF strings. Setters write
 * through SetFields and then Normalize, which converts the fields to seconds with timegm and back
 * with gmtime_r, so out-of-range values carry into the next field. TranslateUTCToLocal shifts the
 * fields by the stored offset, while LocalToUTC and GetLocalToUTCDifference use the machine's
 * zone.
 */
#include "GDateTime.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include "GBuffer.h"
#include "GString.h"
#include "GStringPool.h"
#include "GStringPoolSupport.h"

namespace {

// Calendar fields wide enough to hold sums that have not been carried yet.
struct Fields {
    // Signed 64-bit fields let sums, such as a day plus an added day count, exceed 32 bits before
    // they are carried.
    int64_t day, month, year, hour, minute, second;
};

// Rounds the quotient toward negative infinity: FloorDiv(-1, 12) is -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The fields as UTC seconds since 1970, carrying whatever runs over: the
// month into the year first, then days, hours, minutes and seconds as
// lengths of time from the first of that month. False when the C library
// cannot convert the year.
bool ToTime(const Fields& f, time_t& out)
{
    // Example: month 14 of 2020 gives year 2021 with month index 1 (February), and month 0 of 2020
    // gives year 2019 with index 11 (December).
    const int64_t year = f.year + FloorDiv(f.month - 1, 12);
    const int64_t month = f.month - 1 - 12 * FloorDiv(f.month - 1, 12);
    if (year - 1900 < INT_MIN || year - 1900 > INT_MAX)
        return false;
    tm first{};
    first.tm_year = int(year - 1900);
    first.tm_mon = int(month);
    first.tm_mday = 1;
    // errno is cleared because -1 is also a valid result, one second before 1970. Only -1 with
    // errno set counts as failure.
    errno = 0;
    const time_t base = timegm(&first);
    if (base == time_t(-1) && errno != 0)
        return false;
    // Each term comes from 32-bit values, so none of them overflows.
    const int64_t offset = (f.day - 1) * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
    int64_t sum;
    // The GCC and Clang builtin reports overflow of the final sum, and that fails the conversion
    // instead of letting the sum wrap.
    if (__builtin_add_overflow(int64_t(base), offset, &sum))
        return false;
    out = time_t(sum);
    return true;
}

bool FromBrokenDown(const tm& t, Fields& f)
{
    const int64_t year = int64_t(t.tm_year) + 1900;
    if (year < INT32_MIN || year > INT32_MAX)
        return false;
    f = {t.tm_mday, t.tm_mon + 1, year, t.tm_hour, t.tm_min, t.tm_sec};
    return true;
}

bool FromTime(time_t t, Fields& f)
{
    tm broken;
    return gmtime_r(&t, &broken) && FromBrokenDown(broken, f);
}

// The fields as a local time of the machine's zone, turned into UTC.
bool LocalToUTC(const Fields& local, Fields& utc)
{
    tm t{};
    t.tm_mday = int(local.day);
    t.tm_mon = int(local.month - 1);
    t.tm_year = int(local.year - 1900);
    t.tm_hour = int(local.hour);
    t.tm_min = int(local.minute);
    t.tm_sec = int(local.second);
    // A tm_isdst of -1 lets mktime decide whether daylight saving applies, and mktime also carries
    // out-of-range fields.
    t.tm_isdst = -1;
    errno = 0;
    const time_t moment = mktime(&t);
    if (moment == time_t(-1) && errno != 0)
        return false;
    return FromTime(moment, utc);
}

// In the two format strings, %1 to %3 stand for the parameters that GetDateAsString (day, month
// name, year) and GetTimeAsString (second, minute, hour) pass to SubstituteParams.
const GStringPoolDataStruct cTexts[] = {
    {2401, "January"},   {2402, "February"}, {2403, "March"},    {2404, "April"},
    {2405, "May"},       {2406, "June"},     {2407, "July"},     {2408, "August"},
    {2409, "September"}, {2410, "October"},  {2411, "November"}, {2412, "December"},
    {2413, "%2 %1, %3"}, {2414, "%3:%2:%1"},
};

// Two decimal digits at least, as the C format "%02u" writes them.
GString TwoDigits(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%02u", unsigned(value));
    return GString(text);
}

Fields MakeFields(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute, int32_t second)
{
    return {day, month, year, hour, minute, second};
}

Fields FieldsOf(const GDateTime& value)
{
    return MakeFields(value.GetDay(), value.GetMonth(), value.GetYear(), value.GetHour(), value.GetMinute(),
                      value.GetSecond());
}

}  // namespace

// Starts at 1 January 1980, 00:00:00, offset +00:00. When now is set, it takes the current UTC
// time and the machine's offset, and keeps the defaults if the clock cannot be read.
GDateTime::GDateTime(bool now)
    : mDay(1), mMonth(1), mYear(1980), mHour(0), mMinute(0), mSecond(0), mRelation(1), mOffsetHours(0),
      mOffsetMinutes(0)
{
    if (!now)
        return;
    Fields f;
    const time_t current = time(nullptr);
    if (current == time_t(-1) || !FromTime(current, f))
        return;
    SetFields(int32_t(f.day), int32_t(f.month), int32_t(f.year), int32_t(f.hour), int32_t(f.minute),
              int32_t(f.second));
    SetOffsetFromMachine();
}

// The time is 12:00:00, read as UTC or as machine-local time depending on utc. The offset then
// comes from the machine.
GDateTime::GDateTime(int32_t day, int32_t month, int32_t year, bool utc) : GDateTime(false)
{
    Set(day, month, year, 12, 0, 0, utc);
    SetOffsetFromMachine();
}

GDateTime::GDateTime(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute, int32_t second,
                     bool utc)
    : GDateTime(false)
{
    Set(day, month, year, hour, minute, second, utc);
    SetOffsetFromMachine();
}

GDateTime::GDateTime(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute, int32_t second,
                     int32_t relation, int32_t offsetHours, int32_t offsetMinutes)
    : GDateTime(false)
{
    // The fields are local time in the given offset. Set moves them to UTC, and SetOffset keeps
    // the offset for later local views.
    Set(day, month, year, hour, minute, second, relation, offsetHours, offsetMinutes);
    SetOffset(relation, offsetHours, offsetMinutes);
}

void GDateTime::Set(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute, int32_t second,
                    bool utc)
{
    Fields f = MakeFields(day, month, year, hour, minute, second);
    Fields converted;
    // If the machine cannot convert the local time, the fields are kept as given and read as UTC.
    if (!utc && LocalToUTC(f, converted))
        f = converted;
    SetFields(int32_t(f.day), int32_t(f.month), int32_t(f.year), int32_t(f.hour), int32_t(f.minute),
              int32_t(f.second));
    Normalize();
}

void GDateTime::Set(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute, int32_t second,
                    int32_t relation, int32_t offsetHours, int32_t offsetMinutes)
{
    // Negating the relation moves local time back to UTC. Example: 10:00 at +02:00 shifts by -7200
    // seconds to 08:00 UTC. The offset itself is not stored here.
    TranslateUTCToLocal(day, month, year, hour, minute, second, -relation, offsetHours, offsetMinutes);
    SetFields(day, month, year, hour, minute, second);
    Normalize();
}

void GDateTime::Set(const GDateTime& other)
{
    SetFields(other.mDay, other.mMonth, other.mYear, other.mHour, other.mMinute, other.mSecond);
    Normalize();
    SetOffset(other.mRelation, other.mOffsetHours, other.mOffsetMinutes);
}

void GDateTime::SetAnsiCTm(const tm& value, bool utc)
{
    Set(value.tm_mday, value.tm_mon + 1, value.tm_year + 1900, value.tm_hour, value.tm_min, value.tm_sec, utc);
    SetOffsetFromMachine();
}

void GDateTime::SetDate(int32_t day, int32_t month, int32_t year, bool utc)
{
    // Reads the fields in the same view as the new date and keeps their time. The local view uses
    // the stored offset, not the machine's zone.
    int32_t d, m, y, hour, minute, second;
    GetFields(utc, d, m, y, hour, minute, second);
    SetKeepingZone(day, month, year, hour, minute, second, utc);
}

void GDateTime::SetTime(int32_t hour, int32_t minute, int32_t second, bool utc)
{
    int32_t day, month, year, h, m, s;
    GetFields(utc, day, month, year, h, m, s);
    SetKeepingZone(day, month, year, hour, minute, second, utc);
}

void GDateTime::SetKeepingZone(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute,
                               int32_t second, bool utc)
{
    // The UTC path stores the fields directly. The local path converts them back with the offset
    // already held, which stays unchanged.
    if (utc) {
        SetFields(day, month, year, hour, minute, second);
        Normalize();
    } else {
        Set(day, month, year, hour, minute, second, mRelation, mOffsetHours, mOffsetMinutes);
    }
}

namespace {

// Some writers put a year as "19" followed by the year less 1900 (19100 for
// 2000). Only such a five-digit year leaves an odd number of leading digits
// before the two-digit fields; every four-digit year, 1915 included, leaves an
// even number, so a year the writer made always reads back as it was.
bool HasFiveDigitYear(const std::string& date)
{
    size_t digits = 0;
    while (digits < date.size() && date[digits] >= '0' && date[digits] <= '9')
        ++digits;
    return digits >= 5 && digits % 2 == 1 && date[1] == '9' && date[2] == '1';
}

// Up to two digits after blanks, as "%2u" reads them, but never a sign: "%u"
// would take "-1" as a huge number, which is no offset at all.
bool ReadTwoDigits(const char*& p, unsigned& value)
{
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    value = 0;
    // At most two digits are taken, so "123" reads 12 and leaves p at the 3.
    for (int n = 0; n < 2 && *p >= '0' && *p <= '9'; ++n, ++p)
        value = value * 10 + unsigned(*p - '0');
    return true;
}

// The offset "hh'mm'" after the zone's sign; a field that cannot be read stays 0.
void ReadZoneOffset(const char* p, unsigned& hours, unsigned& minutes)
{
    // Minutes are read only after an apostrophe: "05'30'" gives 5 and 30, and "05" gives 5 and 0.
    if (!ReadTwoDigits(p, hours) || *p != '\'')
        return;
    ++p;
    ReadTwoDigits(p, minutes);
}

}  // namespace

int32_t GDateTime::SetFromPDFDateTime(const GBuffer& text)
{
    const std::string all(reinterpret_cast<const char*>(text.GetPtr()), size_t(text.GetLength()));
    size_t start = 0;
    // An optional "D:" prefix is skipped, and a leading D followed by anything else is rejected.
    if (all.size() >= 2 && all[0] == 'D') {
        if (all[1] != ':')
            return cPDFNotADate;
        start = 2;
    }
    const std::string rest = all.substr(start);
    // At least four characters, the year, must remain, and no zone marker may fall inside them.
    if (rest.size() < 4)
        return cPDFNotADate;
    const size_t zone = rest.find_first_of("+-Z");
    if (zone != std::string::npos && zone < 4)
        return cPDFNotADate;
    const std::string date = rest.substr(0, zone);

    const bool fiveDigitYear = HasFiveDigitYear(date);
    unsigned year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    // Trailing fields that are missing keep the defaults above, so "2020" alone reads as 1 January
    // 2020, 00:00:00.
    const int filled = std::sscanf(date.c_str(), fiveDigitYear ? "%5u%2u%2u%2u%2u%2u" : "%4u%2u%2u%2u%2u%2u",
                                   &year, &month, &day, &hour, &minute, &second);
    // The day is checked only against 31, and Normalize carries an impossible date, so 31 February
    // 2021 becomes 3 March 2021.
    if (filled < 1 || day < 1 || day > 31 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59)
        return cPDFNotADate;
    // The five-digit form writes the year less 1900 after "19": 19100 - 17100 = 2000.
    const int32_t fullYear = fiveDigitYear ? int32_t(year) - 17100 : int32_t(year);

    int32_t relation = mRelation, offsetHours = mOffsetHours, offsetMinutes = mOffsetMinutes;
    int32_t utcHour = int32_t(hour), utcMinute = int32_t(minute);
    // Without a zone marker, the fields are stored unshifted and the offset already held is kept.
    if (zone != std::string::npos) {
        if (rest[zone] == 'Z') {
            relation = 1;
            offsetHours = 0;
            offsetMinutes = 0;
        } else {
            relation = rest[zone] == '+' ? 1 : -1;
            unsigned zoneHours = 0, zoneMinutes = 0;
            ReadZoneOffset(rest.c_str() + zone + 1, zoneHours, zoneMinutes);
            offsetHours = int32_t(zoneHours);
            offsetMinutes = int32_t(zoneMinutes);
            // Example: "D:20200115103000+02'00'" gives relation 1 and 2 hours, so 10:30 becomes
            // 08:30 UTC. An hour that turns negative is carried into the previous day by
            // Normalize.
            utcHour -= relation * offsetHours;
            utcMinute -= relation * offsetMinutes;
        }
    }
    SetFields(int32_t(day), int32_t(month), fullYear, utcHour, utcMinute, int32_t(second));
    Normalize();
    SetOffset(relation, offsetHours, offsetMinutes);
    return fiveDigitYear ? cPDFReadFiveDigitYear : cPDFRead;
}

int32_t GDateTime::CheckPDFDateTime(const GBuffer& text)
{
    GDateTime scratch(true);
    return scratch.SetFromPDFDateTime(text);
}

void GDateTime::GetAnsiCTm(tm& value) const
{
    value.tm_mday = mDay;
    value.tm_mon = mMonth - 1;
    value.tm_year = mYear - 1900;
    value.tm_hour = mHour;
    value.tm_min = mMinute;
    value.tm_sec = mSecond;
    value.tm_isdst = -1;
}

void GDateTime::GetAsPDFDateTime(GBuffer& out) const
{
    int32_t day, month, year, hour, minute, second;
    GetLocalFields(day, month, year, hour, minute, second);
    char text[96];
    int n;
    size_t keep;
    // A zero offset is written as Z, and any other offset with its sign and hh'mm'. The fields
    // written are the local view in that offset.
    if (mOffsetMinutes > 0 || mOffsetHours > 0) {
        n = std::snprintf(text, sizeof(text), "D:%04u%02u%02u%02u%02u%02u%c%02u'%02u'", unsigned(year),
                          unsigned(month), unsigned(day), unsigned(hour), unsigned(minute), unsigned(second),
                          mRelation < 0 ? '-' : '+', unsigned(mOffsetHours), unsigned(mOffsetMinutes));
        // The length with a four-digit year is 2 for "D:", 14 digits, 1 sign and 6 for hh'mm', 23
        // in all; the Z form is 2 + 14 + 1 = 17.
        keep = 23;
    } else {
        n = std::snprintf(text, sizeof(text), "D:%04u%02u%02u%02u%02u%02uZ", unsigned(year), unsigned(month),
                          unsigned(day), unsigned(hour), unsigned(minute), unsigned(second));
        keep = 17;
    }
    if (n < 0)
        n = 0;
    if (size_t(n) < keep)
        keep = size_t(n);
    out.Set(reinterpret_cast<const unsigned char*>(text), int32_t(keep));
}

void GDateTime::AddDays(int32_t days)
{
    AddTime(days, 0, 0, 0, 0, 0);
}

void GDateTime::AddMonths(int32_t months)
{
    AddTime(0, months, 0, 0, 0, 0);
}

void GDateTime::AddTime(int32_t days, int32_t months, int32_t years, int32_t hours, int32_t minutes,
                        int32_t seconds)
{
    // Each field is summed on its own in 64 bits and then carried, so 31 January plus one month
    // gives 31 February, which becomes 3 March in 2021. On failure the value stays unchanged.
    const Fields sum = {int64_t(mDay) + days,   int64_t(mMonth) + months,   int64_t(mYear) + years,
                        int64_t(mHour) + hours, int64_t(mMinute) + minutes, int64_t(mSecond) + seconds};
    time_t moment;
    Fields carried;
    if (ToTime(sum, moment) && FromTime(moment, carried))
        SetFields(int32_t(carried.day), int32_t(carried.month), int32_t(carried.year), int32_t(carried.hour),
                  int32_t(carried.minute), int32_t(carried.second));
}

void GDateTime::GetDateAsString(GString& out, bool utc, const GString& format) const
{
    int32_t day, month, year, hour, minute, second;
    GetFields(utc, day, month, year, hour, minute, second);
    // An empty format falls back to the pool string cDateFormatID. The month name comes from
    // cMonthNameBaseID + month, so the month must be 1 to 12.
    out = format.IsEmpty() ? GStringPool::GetString(cDateFormatID) : format;
    out.SubstituteParams(GString(day), GStringPool::GetString(cMonthNameBaseID + month), GString(year));
}

void GDateTime::GetTimeAsString(GString& out, bool utc, const GString& format) const
{
    int32_t day, month, year, hour, minute, second;
    GetFields(utc, day, month, year, hour, minute, second);
    out = format.IsEmpty() ? GStringPool::GetString(cTimeFormatID) : format;
    out.SubstituteParams(TwoDigits(second), TwoDigits(minute), TwoDigits(hour));
}

double GDateTime::GetSecondsBetween(const GDateTime& other) const
{
    time_t mine, theirs;
    // Returns this moment minus other in seconds. It returns 0 when either one cannot be
    // converted, which looks the same as two equal times.
    if (!ToTime(FieldsOf(*this), mine) || !ToTime(FieldsOf(other), theirs))
        return 0;
    return difftime(mine, theirs);
}

int32_t GDateTime::GetDaysBetween(const GDateTime& other) const
{
    // The division truncates toward zero: 1.5 days gives 1, and -1.5 days gives -1.
    return int32_t(GetSecondsBetween(other) / 86400);
}

int32_t GDateTime::CompareWith(const GDateTime& other) const
{
    // Compares the UTC fields from year down to second and ignores offsets. The order is
    // chronological only when the fields are normalized.
    const int32_t mine[] = {mYear, mMonth, mDay, mHour, mMinute, mSecond};
    const int32_t theirs[] = {other.mYear, other.mMonth, other.mDay, other.mHour, other.mMinute, other.mSecond};
    for (int i = 0; i < 6; ++i) {
        if (mine[i] != theirs[i])
            return mine[i] < theirs[i] ? -1 : 1;
    }
    return 0;
}

void GDateTime::GetLocalToUTCDifference(int32_t& relation, int32_t& hours, int32_t& minutes)
{
    relation = 1;
    hours = 0;
    minutes = 0;
    const time_t now = time(nullptr);
    tm local;
    if (now == time_t(-1) || !localtime_r(&now, &local))
        return;
    // The local calendar fields read as UTC, less the moment itself: the
    // offset in force now, daylight saving included.
    errno = 0;
    const time_t localAsUTC = timegm(&local);
    if (localAsUTC == time_t(-1) && errno != 0)
        return;
    const double difference = difftime(localAsUTC, now);
    relation = difference < 0 ? -1 : 1;
    // Adding 0.5 rounds to the nearest second before the split: +05:30 is 19800 seconds, which
    // gives 5 hours and 30 minutes.
    const double size = std::fabs(difference) + 0.5;
    hours = int32_t(size / 3600);
    minutes = int32_t((size - hours * 3600.0) / 60);
}

void GDateTime::TranslateUTCToLocal(int32_t& day, int32_t& month, int32_t& year, int32_t& hour, int32_t& minute,
                                    int32_t& second, int32_t relation, int32_t offsetHours,
                                    int32_t offsetMinutes)
{
    time_t moment;
    Fields shifted;
    const Fields given = MakeFields(day, month, year, hour, minute, second);
    // The number of seconds to add is relation * (hours * 60 + minutes) * 60, so -1, 5, 0 gives
    // -18000. If either conversion fails, the fields stay unchanged.
    const int64_t shift = int64_t(relation) * (int64_t(offsetHours) * 60 + offsetMinutes) * 60;
    if (!ToTime(given, moment) || !FromTime(time_t(int64_t(moment) + shift), shifted))
        return;
    day = int32_t(shifted.day);
    month = int32_t(shifted.month);
    year = int32_t(shifted.year);
    hour = int32_t(shifted.hour);
    minute = int32_t(shifted.minute);
    second = int32_t(shifted.second);
}

void GDateTime::Initialize()
{
    // Registers the month names and formats in cTexts with the string pool under "enUS" and
    // "WinAnsiEncoding".
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", cTexts,
                                          int32_t(sizeof(cTexts) / sizeof(cTexts[0])), false);
}

uint32_t GDateTime::ElapsedSeconds()
{
    // GetTickCount counts milliseconds since system start in 32 bits, so this value wraps after
    // about 49.7 days.
    return GetTickCount() / 1000;
}

void GDateTime::Normalize()
{
    time_t moment;
    Fields carried;
    // If the fields cannot be converted, they stay as they were, out-of-range values included.
    if (ToTime(FieldsOf(*this), moment) && FromTime(moment, carried))
        SetFields(int32_t(carried.day), int32_t(carried.month), int32_t(carried.year), int32_t(carried.hour),
                  int32_t(carried.minute), int32_t(carried.second));
}

void GDateTime::SetFields(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute, int32_t second)
{
    mDay = day;
    mMonth = month;
    mYear = year;
    mHour = hour;
    mMinute = minute;
    mSecond = second;
}

void GDateTime::SetOffset(int32_t relation, int32_t hours, int32_t minutes)
{
    mRelation = relation;
    mOffsetHours = hours;
    mOffsetMinutes = minutes;
}

void GDateTime::SetOffsetFromMachine()
{
    GetLocalToUTCDifference(mRelation, mOffsetHours, mOffsetMinutes);
}

void GDateTime::GetFields(bool utc, int32_t& day, int32_t& month, int32_t& year, int32_t& hour, int32_t& minute,
                          int32_t& second) const
{
    // With utc set, the stored fields are returned as they are. Otherwise they are shifted by the
    // stored offset, not by the machine's current zone.
    if (!utc) {
        GetLocalFields(day, month, year, hour, minute, second);
        return;
    }
    day = mDay;
    month = mMonth;
    year = mYear;
    hour = mHour;
    minute = mMinute;
    second = mSecond;
}

void GDateTime::GetLocalFields(int32_t& day, int32_t& month, int32_t& year, int32_t& hour, int32_t& minute,
                               int32_t& second) const
{
    GetFields(true, day, month, year, hour, minute, second);
    TranslateUTCToLocal(day, month, year, hour, minute, second, mRelation, mOffsetHours, mOffsetMinutes);
}

bool operator==(const GDateTime& a, const GDateTime& b)
{
    // Equality compares only the UTC fields, so values with different offsets can still be equal.
    return a.CompareWith(b) == 0;
}

bool operator!=(const GDateTime& a, const GDateTime& b)
{
    return !(a == b);
}

bool AreEqual(const GDateTime& a, const GDateTime& b, double toleranceSeconds)
{
    time_t first, second;
    if (!ToTime(FieldsOf(a), first) || !ToTime(FieldsOf(b), second))
        return false;
    // The comparison is strict, so a tolerance of 0 never matches, and values that cannot be
    // converted never match.
    return std::fabs(difftime(first, second)) < toleranceSeconds;
}
