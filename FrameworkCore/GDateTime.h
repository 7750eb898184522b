#pragma once
#include <cstdint>
#include <ctime>

class GBuffer;
class GString;

// A moment held as its UTC calendar fields, with the offset of the zone in
// which it is shown and written (local time minus UTC = relation x (offset
// hours x 60 + offset minutes) minutes). The offset takes no part in
// comparisons. Day, month and year come in that order everywhere.
//
// Calendar arithmetic on the UTC fields is exact: fields that run over carry
// into the next ones (month 13 is January of the next year, hour -1 the last
// hour of the day before) whatever the machine's zone. The machine's zone
// enters only where a value is meant as its local time (the utc = false forms)
// and in GetLocalToUTCDifference. Nothing here throws; what the C library
// cannot convert stays as it was.
class GDateTime {
public:
    // With now: the current time, shown in the machine's current offset.
    // Without (or when the clock cannot be read): 1 January 1980 00:00:00 UTC,
    // offset +00:00.
    explicit GDateTime(bool now = true);
    // Noon of the day; the offset is the machine's.
    GDateTime(int32_t day, int32_t month, int32_t year, bool utc);
    // The offset is the machine's.
    GDateTime(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute, int32_t second,
              bool utc);
    // A local time of the given zone, which becomes the offset.
    GDateTime(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute, int32_t second,
              int32_t relation, int32_t offsetHours, int32_t offsetMinutes);

    // The fields are UTC, or (utc false) a local time of the machine's zone
    // that is turned into UTC first; the offset stays.
    void Set(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute, int32_t second, bool utc);
    // The fields are a local time of the given zone; the offset stays.
    void Set(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute, int32_t second,
             int32_t relation, int32_t offsetHours, int32_t offsetMinutes);
    void Set(const GDateTime& other);
    // As the seven-value Set, then the offset becomes the machine's.
    void SetAnsiCTm(const tm& value, bool utc);
    // Replace the date or the time of day. With utc false the given part is a
    // local time of the value's own zone: the value is shown in its zone, the
    // part replaced there, and the result turned back into UTC.
    void SetDate(int32_t day, int32_t month, int32_t year, bool utc);
    void SetTime(int32_t hour, int32_t minute, int32_t second, bool utc);

    // Results of SetFromPDFDateTime and CheckPDFDateTime.
    enum { cPDFNotADate = 0, cPDFRead = 1, cPDFReadFiveDigitYear = 2 };
    // Reads "D:YYYYMMDDHHmmSS" followed by "Z", "+HH'mm'" or "-HH'mm'" (the
    // "D:", every field after the year and the zone may be missing; missing
    // fields are 1 January 2000 00:00:00; without a zone the time is UTC and
    // the offset stays). Also reads years written as "19" and the year less
    // 1900 (19101 for 2001). Gives 0 and changes nothing when the text is not
    // such a date.
    int32_t SetFromPDFDateTime(const GBuffer& text);
    // What SetFromPDFDateTime would give, changing nothing.
    static int32_t CheckPDFDateTime(const GBuffer& text);

    int32_t GetDay() const { return mDay; }
    int32_t GetMonth() const { return mMonth; }
    int32_t GetYear() const { return mYear; }
    int32_t GetHour() const { return mHour; }
    int32_t GetMinute() const { return mMinute; }
    int32_t GetSecond() const { return mSecond; }
    int32_t GetRelationToUTC() const { return mRelation; }
    int32_t GetOffsetHours() const { return mOffsetHours; }
    int32_t GetOffsetMinutes() const { return mOffsetMinutes; }

    // The UTC fields into tm_mday, tm_mon, tm_year, tm_hour, tm_min, tm_sec;
    // tm_isdst becomes -1; the other members are left as they are.
    void GetAnsiCTm(tm& value) const;
    // The PDF date text in the value's zone: "D:20150305140309+01'00'", or
    // "D:20150305130309Z" for the offset +00:00 (or -00:00).
    void GetAsPDFDateTime(GBuffer& out) const;
    // The date in UTC (utc) or in the value's zone, through format or, when
    // format is empty, the string pool's text 2413 ("%2 %1, %3": "March 5,
    // 2015"): %1 the day, %2 the month's name (text 2400 + month), %3 the year.
    void GetDateAsString(GString& out, bool utc, const GString& format) const;
    // Likewise with text 2414 ("%3:%2:%1": "14:03:09"): %1 the seconds, %2 the
    // minutes, %3 the hours, two digits each.
    void GetTimeAsString(GString& out, bool utc, const GString& format) const;

    void AddDays(int32_t days);
    void AddMonths(int32_t months);
    void AddTime(int32_t days, int32_t months, int32_t years, int32_t hours, int32_t minutes, int32_t seconds);

    // This moment less the other, in seconds; 0 when either cannot be converted.
    double GetSecondsBetween(const GDateTime& other) const;
    // GetSecondsBetween in whole days, truncated toward zero.
    int32_t GetDaysBetween(const GDateTime& other) const;

    // -1, 0 or 1 by year, month, day, hour, minute and second.
    int32_t CompareWith(const GDateTime& other) const;
    bool operator<(const GDateTime& other) const { return CompareWith(other) == -1; }
    bool operator<=(const GDateTime& other) const { return CompareWith(other) != 1; }

    // The machine zone's present offset (daylight saving included).
    static void GetLocalToUTCDifference(int32_t& relation, int32_t& hours, int32_t& minutes);
    // Adds relation x (offsetHours x 60 + offsetMinutes) minutes to the six
    // values, carrying as the calendar does; unchanged when they cannot be
    // converted.
    static void TranslateUTCToLocal(int32_t& day, int32_t& month, int32_t& year, int32_t& hour, int32_t& minute,
                                    int32_t& second, int32_t relation, int32_t offsetHours, int32_t offsetMinutes);
    // Seconds since the system started; wraps after about 49.7 days.
    static uint32_t ElapsedSeconds();
    // Registers the month names (2401-2412) and the date and time formats
    // (2413, 2414) under "enUS"; the core layer calls it at start-up.
    static void Initialize();

    enum { cMonthNameBaseID = 2400, cDateFormatID = 2413, cTimeFormatID = 2414 };

private:
    // Carries fields that run over into the next ones.
    void Normalize();
    void SetFields(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute, int32_t second);
    void SetOffset(int32_t relation, int32_t hours, int32_t minutes);
    void SetOffsetFromMachine();
    // Fields given in UTC, or in the value's own zone, which stays.
    void SetKeepingZone(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute, int32_t second,
                        bool utc);
    // The six fields in UTC, or shifted into the value's own zone.
    void GetFields(bool utc, int32_t& day, int32_t& month, int32_t& year, int32_t& hour, int32_t& minute,
                   int32_t& second) const;
    // The six fields shifted into the value's own zone.
    void GetLocalFields(int32_t& day, int32_t& month, int32_t& year, int32_t& hour, int32_t& minute,
                        int32_t& second) const;

    int32_t mDay;
    int32_t mMonth;
    int32_t mYear;
    int32_t mHour;
    int32_t mMinute;
    int32_t mSecond;
    int32_t mRelation;
    int32_t mOffsetHours;
    int32_t mOffsetMinutes;
};

// The six UTC fields are equal; the offsets do not count.
bool operator==(const GDateTime& a, const GDateTime& b);
bool operator!=(const GDateTime& a, const GDateTime& b);
// Both convert and lie strictly less than toleranceSeconds apart.
bool AreEqual(const GDateTime& a, const GDateTime& b, double toleranceSeconds);
