#pragma once
// The Japanese ways of writing dates and times: traditional month names,
// weekday names, rokuyo names, the lunar date line, the time of day with
// 午前/午後, and the spoken-style description of a day for the calendar's tip.
#include "data/one_data.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace rupa {

// 睦月 … 師走 for months 1..12; izumo names the tenth month 神有月.
QStringList traditionalMonthNames(bool izumo);
// As the user chose ("Izumo").
QStringList traditionalMonthNames();
// Empty outside 1..12.
QString traditionalMonthName(int month, bool izumo);

// Sunday first: "Sun." … "Sat.", or 日 … 土 when japanese.
QStringList weekdayNames(bool japanese);
// As the user chose ("YoubiNihongo").
QStringList weekdayNames();

// 先勝, 友引, 先負, 仏滅, 大安, 赤口 (index 0..5).
QStringList rokuyoNameTable();
extern QStringList gRokuyoNames;

// The rokuyo and the lunar date as one line (赤口 旧暦9月4日, 先勝 旧暦 閏9月1日),
// the rokuyo alone when the lunar date is unknown, empty when the rokuyo is.
QString LunarDateText(const QDate& date);

// Minutes since midnight as 午前 11時 59分, 午後  3時  5分, 昼の 12時  0分, 夜の 12時 30分.
QString TimeOfDayText(int minutes);

// A day's record texts sorted for DescribeDay: each record's Naiyou and, when
// present, its Memo, one per line, without line ends after the last.
struct DayRecordTexts {
    QString holidays;      // Syubetu ending in 休日
    QString anniversaries; // Syubetu 記念日
    QString schedules;     // everything else
};
DayRecordTexts dayRecordTexts(const RecordCollection& records);

// The heading (year, date and weekday, lunar line) and the sentences about
// the day's holidays, anniversaries and schedules, lines joined by CR LF.
QString DescribeDay(const QDate& date, const QString& holidays, const QString& anniversaries,
                    const QString& schedules);
QString DescribeDay(const QDate& date, const DayRecordTexts& texts);

} // namespace rupa
