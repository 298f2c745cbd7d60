#pragma once
// The national holidays of Japan. They are ordinary yearly records in the
// holiday file of the schedule set; what a yearly record cannot say (the
// equinoxes, the law's changes over the years, one-off holidays, the days
// between two holidays, the years without substitute holidays) is written
// into the file for the year about to be shown, and the setting "OldYear"
// remembers which year that is. Substitute holidays are never stored: they
// follow from the records' flags when a day's occurrences are computed.
#include "data/one_data.h"

#include <QDate>
#include <QList>
#include <QString>

namespace rupa {

class DATACLASS;

inline const QString kHolidayDataName = QStringLiteral("国民の休日データ");
inline const QString kCitizensHolidayName = QStringLiteral("国民の休日");
inline const QString kSubstituteHolidayName = QStringLiteral("振替休日");

// One day off by law.
struct JapaneseHoliday {
    enum Kind { National, Substitute, Citizens };
    QDate date;
    QString name; // the holiday's name; kSubstituteHolidayName, kCitizensHolidayName for the others
    Kind kind = National;
};

// Every day off of the year by the law in force on that day, in date order.
QList<JapaneseHoliday> JapaneseHolidays(int year);

// One record of the holiday file.
struct HolidayRecord {
    QString name;
    QString code;
    QString kakutyou; // "11" (red, moves), or "10" where the law gave no substitute
};

// What the holiday file holds for a year, in date order.
QList<HolidayRecord> HolidayRecordsOfYear(int year);

// The holiday file as the program folder ships it: the holidays of the
// present law that a yearly record can hold (fixed dates and n-th Mondays).
QList<HolidayRecord> ShippedHolidayRecords();
// A holiday record as the file stores it.
RecordPtr MakeHolidayRecord(const HolidayRecord& holiday);

// Rewrites the holiday file for the year: every record of a holiday the
// program knows is replaced by the year's own. Memory only.
void RewriteHolidays(DATACLASS& file, int year);

// Brings the holiday file of gSchedules up to the year unless "OldYear"
// says it already is; stores the year in "OldYear".
void UpdateHolidays(int year);

} // namespace rupa
