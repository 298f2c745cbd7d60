#pragma once
// What a date code says, in the terms of an iCalendar event: the parts of a
// code, the recurrence rule that repeats the same days, and the days an
// export or import spells out where no rule can say them.
#include <QDate>
#include <QString>
#include <optional>

namespace rupa::exchange {

// The days spelled out one by one where a rule cannot be carried over.
struct IcsHorizon {
    QDate from;
    QDate to;
};
// From the first day of last year to the last day of the fifth year ahead.
IcsHorizon defaultHorizon(const QDate& today);

// The parts of a date code without its group suffix.
struct CodeParts {
    int kind = 0; // SetDateKindValue
    int year = 0, month = 0, day = 0;
    int week = 0;    // week of the month, 1..5
    int weekday = 0; // 0 = Sunday … 6 = Saturday
    bool aWeek = true;
};
// nullopt when the code is not one the code makers write (so no rule can
// stand for it).
std::optional<CodeParts> parseCode(const QString& baseCode);
// The code of the parts, as the code makers write it.
QString codeOf(const CodeParts& parts);

// codeOnce of the day, written directly: an import makes one for each of
// thousands of events.
QString onceCode(const QDate& day);

// The first day on or after from the code recurs on (for a one-time code,
// its day whatever from is); invalid when there is none within 400 years.
QDate firstDayOf(const CodeParts& parts, const QDate& from);

// The RRULE value for the code (empty for a one-time code).
QString rruleOf(const CodeParts& parts);

// "SU" … "SA" for 0 … 6.
QString icalWeekday(int weekday0);

// The names of this program's own properties.
namespace prop {
inline constexpr auto kType = "X-RUPA-TYPE";         // the data type the record came from
inline constexpr auto kSyubetu = "X-RUPA-SYUBETU";   // category text
inline constexpr auto kFlags = "X-RUPA-FLAGS";       // option flags as stored
inline constexpr auto kIcon = "X-RUPA-ICON";         // icon number
inline constexpr auto kMark = "X-RUPA-MARK";         // calendar mark
inline constexpr auto kColor = "X-RUPA-COLOR";       // colour index 0..7
inline constexpr auto kMemo = "X-RUPA-MEMO";         // free note
inline constexpr auto kKikan = "X-RUPA-KIKAN";       // announce period where the alarm cannot say it
inline constexpr auto kSetDate = "X-RUPA-SETDATE";   // the date code where DTSTART and RRULE cannot say it
inline constexpr auto kNaiyou = "X-RUPA-TEXT";       // the whole text where SUMMARY/DESCRIPTION cannot say it
inline constexpr auto kTime = "X-RUPA-TIME";         // the times field where DTSTART/DTEND cannot say it
inline constexpr auto kCommand = "X-RUPA-COMMAND";   // the timed actions where the alarms cannot say them
inline constexpr auto kEmpty = "X-RUPA-EMPTY";       // fields above that are empty (a value cannot be)
inline constexpr auto kConcrete = "X-RUPA-CONCRETE"; // why the dates are spelled out
inline constexpr auto kAlarm = "X-RUPA-ALARM";       // NOTICE, START or END on a VALARM
} // namespace prop

} // namespace rupa::exchange
