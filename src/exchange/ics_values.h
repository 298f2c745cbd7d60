#pragma once
// The values of an iCalendar file this program reads: dates and times (with
// their time zones), durations and recurrence rules, read straight from the
// unfolded text.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QTime>
#include <QTimeZone>
#include <QVarLengthArray>
#include <memory>
#include <optional>

namespace rupa::exchange {

// A DATE or DATE-TIME value as written.
struct IcsTime {
    QDate date;
    QTime time;       // invalid for a DATE
    bool utc = false; // written with "Z"
    QByteArray tzid;  // the TZID parameter of a DATE-TIME; empty when floating or UTC
    bool isDate() const { return !time.isValid(); }
};

// "yyyyMMdd" (or any value when VALUE=DATE says so) or "yyyyMMddTHHmmss[Z]";
// nullopt when the text is neither. params are the property's parameters.
std::optional<IcsTime> parseIcsTime(QByteArrayView text, QByteArrayView params);

// A DURATION ("-PT15M", "P1DT2H", "P2W") in seconds; nullopt when it is none.
std::optional<qint64> parseIcsDuration(QByteArrayView text);

// A day and, for a timed value, its time, on this computer's clock.
struct LocalTime {
    QDate date;
    std::optional<QTime> time;
};

// The time zones a file's times name, each looked up once: the zone
// database by its name (or a Windows zone name), else the file's own
// VTIMEZONE of that name (read by libical), else libical's own zone list.
class IcsZones {
public:
    // definitions: TZID → the text of the file's VTIMEZONE of that name
    explicit IcsZones(QHash<QByteArray, QByteArray> definitions);
    ~IcsZones();
    IcsZones(const IcsZones&) = delete;
    IcsZones& operator=(const IcsZones&) = delete;

    // The value on this computer's clock: a time with a zone or in UTC is
    // converted, a floating time and a date are taken as they are; nullopt
    // when no one knows the zone.
    std::optional<LocalTime> toLocal(const IcsTime& t);

private:
    struct Zone;
    Zone* zone(const QByteArray& tzid);
    QHash<QByteArray, QByteArray> definitions_;
    QHash<QByteArray, std::shared_ptr<Zone>> zones_;
};

// An RRULE value, read as far as this program needs to know it.
struct IcsRule {
    enum class Freq { Secondly, Minutely, Hourly, Daily, Weekly, Monthly, Yearly };
    Freq freq = Freq::Daily;
    int interval = 1;
    int count = 0;                // 0: no COUNT
    std::optional<IcsTime> until; // UNTIL
    bool rscale = false;
    int weekStart = 1; // WKST, 0 = Sunday
    struct Day {
        int position = 0; // 0: every such weekday
        int weekday = 0;  // 0 = Sunday … 6 = Saturday
    };
    QVarLengthArray<Day, 2> byDay;
    QVarLengthArray<int, 2> byMonthDay;
    QVarLengthArray<int, 2> byMonth;
    int bySetPos = 0;        // how many BYSETPOS values
    int byTimeOfDay = 0;     // BYHOUR, BYMINUTE and BYSECOND values
    int byYearDayOrWeek = 0; // BYYEARDAY and BYWEEKNO values
    QByteArray withoutUntil; // the rule as written, less its UNTIL
};

// nullopt with *why set when the value is no rule.
std::optional<IcsRule> parseIcsRule(QByteArrayView text, QString* why);

} // namespace rupa::exchange
