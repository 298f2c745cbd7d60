/*
 * Turns date codes into their parts and back, finds the first day a code falls on, and writes the
 * iCalendar recurrence rule for it. parseCode pulls the numbers out of a code and checks them for
 * its kind, then keeps the parts only if codeOf writes back the very same text, so codeOf is the
 * one writer both directions rest on. firstDayOf and rruleOf work from parts that parseCode has
 * accepted.
 */
#include "exchange/ics_rules.h"

#include "data/date_code.h"

#include <QList>
#include <QVarLengthArray>
#include <charconv>

namespace rupa::exchange {

IcsHorizon defaultHorizon(const QDate& today) {
    // Example: a today in 2026 gives 2025-01-01 to 2031-12-31.
    return {QDate(today.year() - 1, 1, 1), QDate(today.year() + 5, 12, 31)};
}

QString onceCode(const QDate& day) {
    // Invalid days and years before 1 go to codeOnce, so the digits below never carry a sign.
    if (!day.isValid() || day.year() < 1)
        return codeOnce(day.year(), day.month(), day.day());
    // "Sch 2026/ 3/ 14": each number after a blank, as the code makers write it.
    char16_t buf[24] = {u'S', u'c', u'h'};
    qsizetype n = 3;
    int y = 0, m = 0, d = 0;
    day.getDate(&y, &m, &d);
    // Writes a blank and then the plain decimal digits, with no zero padding.
    const auto put = [&](int value) {
        char digits[8];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        buf[n++] = u' ';
        for (const char* p = digits; p < end; ++p)
            buf[n++] = char16_t(*p);
    };
    put(y);
    buf[n++] = u'/';
    put(m);
    buf[n++] = u'/';
    put(d);
    // QChar is one UTF-16 unit, so the char16_t buffer is read as n QChars.
    return QString(reinterpret_cast<const QChar*>(buf), n);
}

std::optional<CodeParts> parseCode(const QString& baseCode) {
    QVarLengthArray<int, 8> n;
    // Each run of ASCII digits becomes one number; all else is skipped, including non-ASCII digits
    // that isDigit accepts, since their code is above '9'.
    for (qsizetype i = 0; i < baseCode.size();) {
        if (!baseCode[i].isDigit() || baseCode[i].unicode() > '9') {
            ++i;
            continue;
        }
        int value = 0;
        for (; i < baseCode.size() && baseCode[i].unicode() >= '0' && baseCode[i].unicode() <= '9'; ++i)
            value = std::min(value * 10 + (baseCode[i].unicode() - '0'), 100000);
        n << value;
    }
    CodeParts p;
    p.kind = SetDateKind(baseCode);
    const auto need = [&](qsizetype count) { return n.size() == count; };
    switch (p.kind) {
    case KindOnce:
        if (!need(3) || !QDate(n[0], n[1], n[2]).isValid())
            return std::nullopt;
        p.year = n[0], p.month = n[1], p.day = n[2];
        break;
    // Year 2000 is a leap year, so month 2 day 29 passes as a yearly code.
    case KindYearly:
        if (!need(2) || !QDate(2000, n[0], n[1]).isValid())
            return std::nullopt;
        p.month = n[0], p.day = n[1];
        break;
    case KindYearlyWeekday:
        // The numbers are never negative, so only upper bounds are needed on the weekday.
        if (!need(4) || n[0] < 1 || n[0] > 12 || n[2] < 1 || n[2] > 5 || n[3] > 6)
            return std::nullopt;
        p.month = n[0], p.week = n[2], p.weekday = n[3];
        break;
    case KindMonthly:
        if (!need(2) || n[1] < 1 || n[1] > 31)
            return std::nullopt;
        p.day = n[1];
        break;
    case KindMonthlyWeekday:
        if (!need(2) || n[0] < 1 || n[0] > 5 || n[1] > 6)
            return std::nullopt;
        p.week = n[0], p.weekday = n[1];
        break;
    case KindBiweekly:
        // The second number carries both parts: its last digit is the weekday, and a value below
        // 20 marks the A week. Example: 13 is weekday 3 in the A week, 23 is weekday 3 in the
        // other week.
        if (!need(2) || n[1] % 10 > 6)
            return std::nullopt;
        p.aWeek = n[1] < 20;
        p.weekday = n[1] % 10;
        break;
    // Weekly codes and any kind not listed above.
    default:
        if (!need(2) || n[1] > 6)
            return std::nullopt;
        p.weekday = n[1];
        break;
    }
    // Only a code written the way the program writes it is read as a rule.
    if (codeOf(p) != baseCode)
        return std::nullopt;
    return p;
}

QString codeOf(const CodeParts& p) {
    switch (p.kind) {
    case KindOnce: {
        const QDate day(p.year, p.month, p.day);
        return day.isValid() ? onceCode(day) : codeOnce(p.year, p.month, p.day);
    }
    case KindYearly:
        return codeYearly(p.month, p.day);
    case KindYearlyWeekday:
        return codeYearlyWeekday(p.month, p.week, p.weekday);
    case KindMonthly:
        return codeMonthly(p.day);
    case KindMonthlyWeekday:
        return codeMonthlyWeekday(p.week, p.weekday);
    case KindBiweekly:
        return codeBiweekly(p.weekday, p.aWeek);
    default:
        return codeWeekly(p.weekday);
    }
}

namespace {

// The week-th weekday of a month (invalid when the month has none).
QDate nthWeekday(int year, int month, int week, int weekday) {
    const QDate first(year, month, 1);
    // Example: if weekday0 of the 1st is 3 and the second weekday 1 is wanted, the day is 1 + (1 -
    // 3 + 7) % 7 + 7 = 13. With week 5 the day can run past the month's end, and the date comes
    // back invalid.
    const int day = 1 + (weekday - weekday0(first) + 7) % 7 + 7 * (week - 1);
    return day <= first.daysInMonth() ? QDate(year, month, day) : QDate();
}

} // namespace

QDate firstDayOf(const CodeParts& p, const QDate& from) {
    switch (p.kind) {
    case KindOnce:
        return QDate(p.year, p.month, p.day);
    case KindYearly:
    case KindYearlyWeekday:
        // 400 years is one full Gregorian cycle, so a day such as 29 February is found when it
        // exists at all.
        for (int y = from.year(); y < from.year() + 400; ++y) {
            const QDate d =
                p.kind == KindYearly ? QDate(y, p.month, p.day) : nthWeekday(y, p.month, p.week, p.weekday);
            if (d.isValid() && d >= from)
                return d;
        }
        return QDate();
    case KindMonthly:
    case KindMonthlyWeekday:
        // A monthly day 31 skips the shorter months, because QDate is invalid there.
        for (QDate m(from.year(), from.month(), 1); m.year() < from.year() + 400; m = m.addMonths(1)) {
            const QDate d = p.kind == KindMonthly ? QDate(m.year(), m.month(), p.day)
                                                  : nthWeekday(m.year(), m.month(), p.week, p.weekday);
            if (d.isValid() && d >= from)
                return d;
        }
        return QDate();
    default: {
        // Moves ahead 0 to 6 days to the weekday. A biweekly code then adds a week when that day's
        // week, as isAWeek reads it, is not the code's.
        QDate d = from.addDays((p.weekday - weekday0(from) + 7) % 7);
        if (p.kind == KindBiweekly && isAWeek(d) != p.aWeek)
            d = d.addDays(7);
        return d;
    }
    }
}

QString icalWeekday(int weekday0) {
    static const char* const names[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    // The % 7 folds 7 back to "SU".
    return QString::fromLatin1(names[weekday0 % 7]);
}

QString rruleOf(const CodeParts& p) {
    const QString wd = icalWeekday(p.weekday);
    // A one-time code falls to the default branch and gets no rule.
    switch (p.kind) {
    case KindYearly:
        return QStringLiteral("FREQ=YEARLY;BYMONTH=%1;BYMONTHDAY=%2").arg(p.month).arg(p.day);
    case KindYearlyWeekday:
        return QStringLiteral("FREQ=YEARLY;BYMONTH=%1;BYDAY=%2%3").arg(p.month).arg(p.week).arg(wd);
    case KindMonthly:
        return QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=%1").arg(p.day);
    case KindMonthlyWeekday:
        return QStringLiteral("FREQ=MONTHLY;BYDAY=%1%2").arg(p.week).arg(wd);
    case KindBiweekly:
        // WKST=MO fixes the week start, so INTERVAL=2 counts the same weeks in every reader.
        return QStringLiteral("FREQ=WEEKLY;INTERVAL=2;BYDAY=%1;WKST=MO").arg(wd);
    case KindWeekly:
        return QStringLiteral("FREQ=WEEKLY;BYDAY=%1").arg(wd);
    default:
        return QString();
    }
}

} // namespace rupa::exchange
