#include "data/date_code.h"

#include <charconv>

#include "app/date_format.h"
#include "app/settings_store.h"
#include "app/vb.h"

namespace rupa {

namespace {

const QString kSch = QStringLiteral("Sch");
const QString kTei = QStringLiteral("Tei");

} // namespace

int SetDateKind(const QString& code) {
    if (Left(code, 3) != kSch) {
        // "Tei" + week + ":" + weekday, or "Tei 10:" + day, or "Tei 0:" + n.
        const int v = ValInt(Mid(code, 4, 3));
        if (v != 0)
            return v == 10 ? KindMonthly : KindMonthlyWeekday;
        // Every-other-week codes carry 10 + w or 20 + w, plain weekly ones w
        // alone. Only values above 10 count, so "Tei 0: 10" (Sunday of an A
        // week) reads as weekly; lists and editors have always shown it so.
        return ValInt(Mid(code, 8, 2)) > 10 ? KindBiweekly : KindWeekly;
    }
    // A year has four digits, so only month/day codes have their first "/"
    // at character 6 or 7.
    if (Mid(code, 6, 1) != QLatin1String("/") && Mid(code, 7, 1) != QLatin1String("/"))
        return KindOnce;
    const QString nn = QStringLiteral("99");
    if (Mid(code, 8, 2) == nn || Mid(code, 9, 2) == nn)
        return KindYearlyWeekday;
    return KindYearly;
}

QString BaseSetDate(const QString& code) {
    QString base = code;
    // ": 10" … ": 99" first, then ": 1" … ": 9". The length limits keep the
    // shortest unsuffixed codes ("Tei 0: 1", "Tei 10: 31") from being cut.
    if (base.size() > 10 && base[base.size() - 4] == QLatin1Char(':'))
        base.chop(4);
    if (base.size() > 9 && base[base.size() - 3] == QLatin1Char(':'))
        base.chop(3);
    return base;
}

QString groupCode(const QString& baseCode, int n) {
    if (n <= 0)
        return baseCode;
    // baseCode + ":" + Str(n), made in one allocation (loading many records
    // on one date makes one for each).
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    QString code;
    code.reserve(baseCode.size() + 2 + (end - digits));
    code.append(baseCode).append(QLatin1String(": ")).append(QLatin1String(digits, end - digits));
    return code;
}

QString KindPhrase(const QDate& date, int kind) {
    const QString k = Str(weekOfMonth(date.day()));
    switch (kind) {
    case KindOnce:
        return formatDate(date,
                          dataSetting(QStringLiteral("Gengou"), QStringLiteral("0")) == QLatin1String("0")
                              ? QStringLiteral(" yyyy年 m月 d日の予定")
                              : QStringLiteral("ggg e年 m月 d日の予定"));
    case KindYearly:
        return formatDate(date, QStringLiteral("毎年 m月 d日の予定"));
    case KindYearlyWeekday:
        return formatDate(date, QStringLiteral("毎年 m月第") + k + QStringLiteral(" aaaaの予定"));
    case KindMonthly:
        return formatDate(date, QStringLiteral("毎月 d日の予定"));
    case KindMonthlyWeekday:
        return formatDate(date, QStringLiteral("毎月第") + k + QStringLiteral(" aaaaの予定"));
    case KindBiweekly:
        return formatDate(date, QStringLiteral("隔週 aaaaの予定"));
    case KindWeekly:
        return formatDate(date, QStringLiteral("毎週 aaaaの予定"));
    default:
        return QString();
    }
}

int weekday0(const QDate& date) {
    return date.dayOfWeek() % 7;
}

bool isAWeek(const QDate& date) {
    // Serial 0 (1899-12-30) is a Saturday; the offset makes each Monday start
    // a fresh half of the fortnight. The sum is kept non-negative for dates
    // before the serial's origin.
    const qint64 r = (daySerial(date) + 5) % 14;
    return (r < 0 ? r + 14 : r) < 7;
}

QString codeOnce(int year, int month, int day) {
    return kSch + Str(year) + QLatin1Char('/') + Str(month) + QLatin1Char('/') + Str(day);
}

QString codeYearly(int month, int day) {
    return kSch + Str(month) + QLatin1Char('/') + Str(day);
}

QString codeYearlyWeekday(int month, int week, int weekday0) {
    return kSch + Str(month) + QStringLiteral("/ 99/") + Str(week) + QLatin1Char('/') + Str(weekday0);
}

QString codeMonthly(int day) {
    return kTei + QStringLiteral(" 10:") + Str(day);
}

QString codeMonthlyWeekday(int week, int weekday0) {
    return kTei + Str(week) + QLatin1Char(':') + Str(weekday0);
}

QString codeBiweekly(int weekday0, bool aWeek) {
    return QStringLiteral("Tei 0:") + Str((aWeek ? 10 : 20) + weekday0);
}

QString codeWeekly(int weekday0) {
    return QStringLiteral("Tei 0:") + Str(weekday0);
}

} // namespace rupa
