#pragma once
// What happens on a day. Records keep date codes, not dates, so a day's
// records are found by building every code that can match it and looking
// each up. DATACLASS::GetYotei/GetAllYotei (one file) and
// ALLDATACLASS::GetAllYotei (all files, with the red-day rules) are defined
// in occurrences.cpp; this header holds what they share with their callers.
#include "data/one_data.h"

#include <QDate>
#include <QString>
#include <array>

namespace rupa {

// The codes that can match a date, in the order a file's records of the day
// are gathered: yearly, yearly weekday, monthly weekday, monthly, every other
// week, weekly, once.
std::array<QString, 7> codesOfDate(const QDate& date);

// Flag position n (from 1) of a record's Kakutyou is "1"; a missing position reads "0".
bool kakutyouFlag(const OneData& record, int position);
// A red record makes its day a holiday: flag 1 and colour 1 (red).
bool isRedRecord(const OneData& record);
// A holiday mover makes the next free day a substitute holiday when its own day is already red.
bool isHolidayMover(const OneData& record);
// A schedule mover is shown on the next day that is not red.
bool isScheduleMover(const OneData& record);

// Setting "Furikae" ("1" by default): whether a holiday that falls on a
// weekday shown red (Sunday, by default colours) is owed a substitute
// holiday. "0" keeps red weekdays from counting as collisions; holidays that
// meet each other on one day still move.
bool substituteForRedWeekdays();

// Days a chain of red days is followed back at most. Longer chains (only
// possible when nearly every weekday is coloured red) are cut there.
inline constexpr int kLongestRedChain = 100;

} // namespace rupa
