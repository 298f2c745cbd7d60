#pragma once
// Date codes: the text a schedule keeps instead of a date. It says on which
// days the schedule recurs and is at the same time the record's key in its
// data file, so every text form here is stored and must stay exactly as is.
#include <QDate>
#include <QString>

namespace rupa {

// The seven kinds of recurrence, in the order menus and editors list them.
enum SetDateKindValue : int {
    KindOnce = 0,           // "Sch 2000/ 1/ 15"
    KindYearly = 1,         // "Sch 1/ 15"
    KindYearlyWeekday = 2,  // "Sch 1/ 99/ 2/ 1": 2nd Monday of January
    KindMonthly = 3,        // "Tei 10: 15"
    KindMonthlyWeekday = 4, // "Tei 2: 1"
    KindBiweekly = 5,       // "Tei 0: 11" (A week) / "Tei 0: 21" (B week)
    KindWeekly = 6,         // "Tei 0: 1"
};

// The kind (0..6) of a code; a group suffix does not disturb the reading.
int SetDateKind(const QString& code);
// The code without its group suffix (": 1" … ": 99").
QString BaseSetDate(const QString& code);
// The code a further record of a group is stored under: n = 0 is the code
// itself, n ≥ 1 adds ":" and the number with its leading blank.
QString groupCode(const QString& baseCode, int n);

// Short description of a kind for a date, as menus and lists show it;
// empty for an unknown kind. Kind 0 follows the "Gengou" setting.
QString KindPhrase(const QDate& date, int kind);

// 0 = Sunday … 6 = Saturday.
int weekday0(const QDate& date);
// Week of the month a day falls in: days 1-7 are week 1, 29-31 week 5.
constexpr int weekOfMonth(int day) {
    return (day + 6) / 7;
}
// Weeks run Monday to Sunday and alternate A, B, A …; the week of Monday
// 1999-12-27 is an A week.
bool isAWeek(const QDate& date);

// Code makers, one per kind (numbers written with their leading blank).
QString codeOnce(int year, int month, int day);
QString codeYearly(int month, int day);
QString codeYearlyWeekday(int month, int week, int weekday0);
QString codeMonthly(int day);
QString codeMonthlyWeekday(int week, int weekday0);
QString codeBiweekly(int weekday0, bool aWeek);
QString codeWeekly(int weekday0);

} // namespace rupa
