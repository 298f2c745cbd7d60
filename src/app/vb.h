#pragma once
// Small helpers with the semantics the stored formats were written with:
// the numeric value of a text, numbers with one leading blank, character
// positions counted from 1, and day serials counted from 1899-12-30.
#include <QDate>
#include <QString>

namespace rupa {

// Leading numeric part of a text: blanks before and inside the number are
// skipped, an optional sign, digits, a decimal part and an exponent;
// "&H"/"&h" introduces hexadecimal and "&O"/"&o" octal. Nothing numeric reads as 0.
double Val(const QString& text);
// Val rounded to the nearest integer, halves to even, clamped to 32 bits.
int ValInt(const QString& text);
// Rounds halves to even, as whole-number conversions of stored texts do.
int roundHalfEven(double value);

// The number with one leading blank (a minus sign takes the blank's place).
QString Str(qint64 n);

// Characters counted from 1, as in the stored formats.
QString Mid(const QString& text, qsizetype start, qsizetype length = -1);
QString Left(const QString& text, qsizetype length);
QString Right(const QString& text, qsizetype length);

// Days since 1899-12-30.
qint64 daySerial(const QDate& date);
QDate dateFromSerial(qint64 serial);

// A flag text: "True"/"False", or a number (0 is false).
bool flagValue(const QString& text);
inline QString boolText(bool v) {
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace rupa
