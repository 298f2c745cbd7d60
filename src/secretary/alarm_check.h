#pragma once
// Which timed actions fall due. The main timer asks once a tick; the answer
// lists every entry whose due minute lies between the last minute checked
// and now, so that a late tick (a busy machine, or one that slept) still
// fires what it passed, and a second tick in the same minute fires nothing.
// Each occurrence fires at most once: a clock set back, or moved back and
// forth by a change of time zone, meets minutes it has checked already, and
// what fired in them does not fire again.
#include "data/one_data.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace rupa {

namespace platform {
class Clock;
}

struct DueAlarm {
    RecordPtr record;
    QString entry;   // the action entry with its lead minutes
    QDateTime dueAt; // the minute it was due
};

// Entries of the records (one day's occurrences) due in the minutes of the
// day from..to (both included), in minute order and, within a minute, in the
// order of the records and their times. Entries without an action never fire.
std::vector<DueAlarm> dueAlarmsOfDay(const RecordCollection& records, const QDate& day, int fromMinute,
                                     int toMinute);

// Missed minutes further back than this are not fired after a wake-up: an
// alarm hours late says nothing useful and only startles.
inline constexpr int kAlarmCatchUpMinutes = 60;

class AlarmCheck {
public:
    using Occurrences = std::function<RecordCollection(const QDate&)>;
    // clock: where "now" comes from; nullptr = the program's clock.
    explicit AlarmCheck(Occurrences occurrences, const platform::Clock* clock = nullptr);

    // The alarms due since the last check, the current minute included. The
    // first check looks at the current minute only; a clock set back starts
    // again from its new minute. An occurrence that fired before is left out.
    std::vector<DueAlarm> check();

    std::optional<QDateTime> lastChecked() const { return last_; }

private:
    Occurrences occurrences_;
    const platform::Clock* clock_;
    std::optional<QDateTime> last_; // the start of the last minute checked
    // What fired, by the day it was due on: the record, its entry and the
    // minute. Days the catch-up can no longer reach are forgotten.
    std::map<QDate, QSet<QString>> fired_;
};

} // namespace rupa
