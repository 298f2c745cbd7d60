#pragma once
// The lunar month table read from "rokuyou.dat" in the program folder, and
// the rokuyo and lunar date of a civil date: from the table where it reaches,
// from the built-in lunisolar computation elsewhere.
#include <QDate>
#include <QList>
#include <QString>

namespace rupa {

// The first day of each lunar month, ascending, and that month's code: its
// number 1..12, plus 50 for a leap month. Without the file both hold one
// empty entry; after a damaged file they hold the records read before the fault.
extern QList<QDate> gLunarStarts;
extern QList<qint32> gLunarMonths;

// Whether dates outside the table get their rokuyo computed. The computation
// is part of the program, so this stays true unless a caller switches it off.
extern bool gHasRokuyoLibrary;

// The days the computation covers, both included.
inline const QDate kRokuyoComputedFirst = QDate(1873, 1, 1);
inline const QDate kRokuyoComputedLast = QDate(2100, 12, 31);

// Fills the rokuyo names and reads the table; a damaged file is reported once
// in a message box and the records before the fault are kept. A record is
// damaged when it cannot be read, when its month code is not 1..12 or 51..62,
// or when its month does not begin 29 or 30 days after the previous one.
void LoadRokuyoTable();

// The rokuyo name of the date (empty when unknown). lunarMonth gets the month
// code and lunarDay the day of the lunar month; lunarDay 0 (and lunarMonth 0)
// means no lunar date is known, as for every date outside the table.
QString GetRokuyoText(const QDate& date, int& lunarMonth, int& lunarDay);

} // namespace rupa
