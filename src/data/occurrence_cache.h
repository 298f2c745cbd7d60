#pragma once
// What ALLDATACLASS::GetAllYotei remembers between calls. The calendar asks
// for the days of a month one after the other, and each day's red-day rules
// depend on the days before it; remembering the previous day's state lets the
// next day be computed from its own records alone. A remembered state is only
// used while every file, the weekday colours and the "Furikae" setting are
// exactly as they were when it was made, so it always equals a fresh result.
#include "data/one_data.h"

#include <QDate>
#include <array>
#include <utility>
#include <vector>

namespace rupa {

// A schedule shown later than its own day: the record and the day it fell on.
struct MovedRecord {
    RecordPtr record;
    QDate from;
};

// One day as the red-day rules see it.
struct OccurrenceDay {
    QDate date;
    std::vector<RecordPtr> own; // the files' records of the day, file by file in code order
    int weekColor = 0;          // the colour index of its weekday
    bool redSelf = false;       // a red weekday or a red record
    bool substitute = false;    // a substitute holiday (never when redSelf)
    // Neither this day nor the one before is red, and no holiday of the day
    // before reaches into this one: nothing of earlier days carries past it.
    bool breaksChain = false;
    int span = 0;                   // days since the last day that broke the chain
    int owed = 0;                   // substitute holidays still owed after this day
    std::vector<MovedRecord> moved; // schedules waiting for a day that is not red, latest first
};

struct OccurrenceCache {
    bool valid = false;
    OccurrenceDay previous; // the day before `day` (possibly only its records and colours)
    OccurrenceDay day;      // the day last asked for
    // What the remembered days were computed from.
    std::vector<std::pair<const void*, quint64>> files; // each file and its records' revision
    std::array<int, 7> weekColors{};
    bool furikae = true;
};

} // namespace rupa
