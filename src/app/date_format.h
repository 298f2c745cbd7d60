#pragma once
// One date formatter for the pattern letters the program's texts use:
// "yyyy", "m", "d", "mmmm" (English month name), "aaaa" (日曜日 …),
// "aaa" (日 …), "ggg" (era name) and "e" (year of the era). Every other
// character of a pattern is copied as it stands.
#include <QDate>
#include <QString>

namespace rupa {

struct Era {
    QString name;   // 明治, 大正, 昭和, 平成, 令和
    QDate firstDay; // the first day that belongs to the era
};

// The era a date belongs to; nullptr before the first day of 明治 (1868-01-01).
const Era* eraOf(const QDate& date);
// Year within the era (1 for the first year); the western year before 明治.
int eraYear(const QDate& date);

QString weekdayNameJapanese(int weekday0);  // 0 = Sunday: 日曜日 …
QString weekdayShortJapanese(int weekday0); // 日 …
QString monthNameEnglish(int month);        // January …

QString formatDate(const QDate& date, const QString& pattern);

} // namespace rupa
