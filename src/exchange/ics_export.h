#pragma once
// Schedule records out to an iCalendar file (RFC 5545): one VEVENT per
// record, UTF-8 with CR LF and lines folded at 75 octets.
#include "data/data_file.h"
#include "exchange/ics_rules.h"

#include <QByteArray>
#include <QDateTime>
#include <functional>
#include <vector>

namespace rupa::exchange {

struct IcsExportInput {
    std::vector<const DATACLASS*> files; // schedule files, each record in file order
    IcsHorizon horizon;                  // one-time records outside it are left out
    QDateTime stamp;                     // DTSTAMP of every event
    // A day's occurrences with the red-day rules applied (ALLDATACLASS::GetAllYotei):
    // records moved off red days have no rule of their own and go out as these days.
    std::function<RecordCollection(const QDate&)> dayOccurrences;
    QString calendarName; // X-WR-CALNAME when not empty
};

struct IcsExport {
    QByteArray bytes;
    int events = 0;
    int spelledOut = 0; // events whose days are listed instead of a rule
};

IcsExport exportIcs(const IcsExportInput& input);

} // namespace rupa::exchange
