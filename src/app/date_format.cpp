/*
 * Implements the era table, the weekday and month names and the pattern formatter; formatDate
 * walks the pattern left to right and takes the first token that matches at each position.
 */
#include "app/date_format.h"

#include <array>

namespace rupa {

namespace {

// Built once on first call and kept in era order, which the newest-first scan in eraOf relies on.
const std::array<Era, 5>& eras() {
    static const std::array<Era, 5> table{{
        {QStringLiteral("明治"), QDate(1868, 1, 1)},
        {QStringLiteral("大正"), QDate(1912, 7, 30)},
        {QStringLiteral("昭和"), QDate(1926, 12, 25)},
        {QStringLiteral("平成"), QDate(1989, 1, 8)},
        {QStringLiteral("令和"), QDate(2019, 5, 1)},
    }};
    return table;
}

// QDate numbers Monday 1 to Sunday 7; the modulo turns Sunday into 0 for the Sunday-first name
// functions.
int weekday0Of(const QDate& date) {
    return date.dayOfWeek() % 7;
}

} // namespace

const Era* eraOf(const QDate& date) {
    const auto& table = eras();
    // Scanning newest first returns the latest era begun on or before the date: 1989-01-07 skips
    // 平成 (from 1989-01-08) and lands in 昭和.
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        if (date >= it->firstDay)
            return &*it;
    }
    return nullptr;
}

int eraYear(const QDate& date) {
    const Era* era = eraOf(date);
    // For 2019-05-01: 2019 - 2019 + 1 = 1.
    return era ? date.year() - era->firstDay.year() + 1 : date.year();
}

QString weekdayNameJapanese(int weekday0) {
    return weekdayShortJapanese(weekday0) + QStringLiteral("曜日");
}

QString weekdayShortJapanese(int weekday0) {
    static const QString names = QStringLiteral("日月火水木金土");
    // The double modulo brings any index into 0 to 6, so -1 gives 土.
    return names.mid(((weekday0 % 7) + 7) % 7, 1);
}

QString monthNameEnglish(int month) {
    static const char* const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    // A month outside 1 to 12 gives an empty text.
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

QString formatDate(const QDate& date, const QString& pattern) {
    QString out;
    qsizetype i = 0;
    // The lambda reads i by reference, so each test looks at the pattern from the current
    // position.
    auto at = [&](const char* token) { return pattern.mid(i).startsWith(QLatin1String(token)); };
    while (i < pattern.size()) {
        // Longer tokens are tried before their prefixes, so "mmmm" is not read as four month
        // numbers and "aaaa" not as "aaa" plus "a".
        if (at("yyyy")) {
            // The year is padded with zeros to four digits.
            out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (at("mmmm")) {
            out += monthNameEnglish(date.month());
            i += 4;
        } else if (at("aaaa")) {
            out += weekdayNameJapanese(weekday0Of(date));
            i += 4;
        } else if (at("aaa")) {
            out += weekdayShortJapanese(weekday0Of(date));
            i += 3;
        } else if (at("ggg")) {
            const Era* era = eraOf(date);
            out += era ? era->name : QString();
            i += 3;
        } else if (at("m")) {
            out += QString::number(date.month());
            ++i;
        } else if (at("d")) {
            out += QString::number(date.day());
            ++i;
        } else if (at("e")) {
            out += QString::number(eraYear(date));
            ++i;
        } else {
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

} // namespace rupa
