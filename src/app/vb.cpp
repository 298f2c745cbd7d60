/*
 * Parses and formats texts the way the stored formats expect. Val scans a leading number and skips
 * blanks, and it hands an &H or &O prefix to radixValue. ValInt and flagValue build on Val, the
 * string helpers count from 1, and day serials shift Julian days by a fixed epoch.
 */
#include "app/vb.h"

#include <cmath>
#include <limits>

namespace rupa {

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QChar(0x3000);
}

// Accepts 0-9 and a-f in either case, then rejects any digit not below radix, so '8' gives -1 in
// octal.
int digitOf(QChar c, int radix) {
    const char16_t u = c.unicode();
    int d = -1;
    if (u >= '0' && u <= '9')
        d = u - '0';
    else if (u >= 'a' && u <= 'f')
        d = 10 + u - 'a';
    else if (u >= 'A' && u <= 'F')
        d = 10 + u - 'A';
    return d < radix ? d : -1;
}

// Example: "&H8000" gives -32768, while "&H10000" has five digits and stays 65536; octal values
// are never wrapped.
double radixValue(const QString& text, qsizetype pos, int radix) {
    qint64 v = 0;
    int digits = 0;
    for (; pos < text.size() && digits < 16; ++pos, ++digits) {
        const int d = digitOf(text[pos], radix);
        if (d < 0)
            break;
        v = v * radix + d;
    }
    // Up to four hex digits are a 16-bit value and up to eight a 32-bit one,
    // so "&HFFFF" reads as -1 just as the stored colour texts expect.
    if (radix == 16 && digits <= 4 && v >= 0x8000)
        v -= 0x10000;
    else if (radix == 16 && digits > 4 && digits <= 8 && v >= 0x80000000LL)
        v -= 0x100000000LL;
    return double(v);
}

} // namespace

double Val(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    // A lone "&" at the end, or "&" before another letter, falls through to the decimal scan,
    // which stops at "&" and yields 0.
    if (i + 1 < n && text[i] == QLatin1Char('&')) {
        const QChar r = text[i + 1].toUpper();
        if (r == QLatin1Char('H'))
            return radixValue(text, i + 2, 16);
        if (r == QLatin1Char('O'))
            return radixValue(text, i + 2, 8);
    }
    QString number;
    bool seenDigit = false, seenPoint = false, seenExp = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        // Blanks inside the number are skipped too, so "1 2.5" reads as 12.5.
        if (isBlank(c))
            continue;
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
            seenDigit = true;
        } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) &&
                   (number.isEmpty() || number.endsWith(QLatin1Char('e')))) {
            // Reached only when the sign comes first or right after the exponent marker, so "1-2"
            // stops at the minus and reads 1.
            number += c;
        } else if (c == QLatin1Char('.') && !seenPoint && !seenExp) {
            number += c;
            seenPoint = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E') || c == QLatin1Char('d') ||
                    c == QLatin1Char('D')) &&
                   seenDigit && !seenExp) {
            number += QLatin1Char('e');
            seenExp = true;
        } else {
            break;
        }
    }
    while (!number.isEmpty() && !number.back().isDigit() && number.back() != QLatin1Char('.'))
        number.chop(1); // a dangling sign or exponent letter
    if (!seenDigit)
        return 0.0;
    bool ok = false;
    const double v = number.toDouble(&ok);
    // An out-of-range text such as "1e999" gives 0, not infinity.
    return ok && std::isfinite(v) ? v : 0.0;
}

int roundHalfEven(double value) {
    if (!std::isfinite(value))
        return 0;
    const double r = std::nearbyint(value); // default rounding mode: halves to even
    // Values beyond the int range clamp to its limits, so 3e10 gives 2147483647.
    if (r > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (r < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(r);
}

int ValInt(const QString& text) {
    return roundHalfEven(Val(text));
}

QString Str(qint64 n) {
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

QString Mid(const QString& text, qsizetype start, qsizetype length) {
    // A start below 1 is raised to 1 without shortening the length, so Mid("abc", 0, 2) is "ab"; a
    // start past the end gives an empty string.
    if (start < 1)
        start = 1;
    if (start > text.size())
        return QString();
    return length < 0 ? text.mid(start - 1) : text.mid(start - 1, length);
}

QString Left(const QString& text, qsizetype length) {
    return text.left(std::max<qsizetype>(0, length));
}

QString Right(const QString& text, qsizetype length) {
    return text.right(std::max<qsizetype>(0, length));
}

namespace {
constexpr qint64 kSerialEpochJulianDay = 2415019; // 1899-12-30
}

qint64 daySerial(const QDate& date) {
    return date.toJulianDay() - kSerialEpochJulianDay;
}

QDate dateFromSerial(qint64 serial) {
    return QDate::fromJulianDay(serial + kSerialEpochJulianDay);
}

bool flagValue(const QString& text) {
    if (text == QLatin1String("True"))
        return true;
    if (text == QLatin1String("False") || text.isEmpty())
        return false;
    // Other texts fall back to Val, so "-1" is true and "abc" is false; the match with "True" is
    // case-sensitive, so "true" goes through Val and reads false.
    return Val(text) != 0.0;
}

} // namespace rupa
