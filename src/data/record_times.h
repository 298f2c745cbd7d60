#pragma once
// The times of day a schedule carries, kept in its Time field as one count
// digit, ":", then each time as h:mm:ss followed by "*"
// (e.g. "2:9:30:00*10:15:00*"). Empty or a leading "0" means no times.
#include "data/one_data.h"

#include <QList>
#include <QTime>
#include <array>

namespace rupa {

inline constexpr int kMaxRecordTimes = 9;

// Writes the times into record.Time ("0:" when there are none). More than
// nine times is a fault of the caller: it is reported, and the text is
// still written (see the implementation for its form).
void FormatTimes(OneData& record, const QList<QTime>& times);
// The times of record.Time; the list's size is the count.
QList<QTime> ParseTimes(const OneData& record);

} // namespace rupa

namespace rupa {

// A timed action: three digits of lead minutes, then what to do. The
// Command field holds the start time's action, optionally followed by the
// divider and the end time's action.
inline constexpr auto kAlarmDivider = u"*DvDmR*";

// The two entries of record.Command around the first divider; without a
// divider all of it is the first entry.
std::array<QString, 2> GetAlarmCommands(const OneData& record);

// The lead minutes of an entry: the number its first three characters start with.
int alarmLeadMinutes(const QString& entry);

// What an entry's action (the text after its lead minutes) asks for.
enum class AlarmActionKind {
    None,       // only the lead minutes: nothing happens
    Voice,      // "Jikandesuyo": the voice file, looped, with the window
    PlayWav,    // "PlayWav:" + name: that file, looped, with the window
    WindowOnly, // "SiraseruDake": the window and a beep
    Command,    // anything else: a command line, without the window
};
AlarmActionKind alarmActionKind(const QString& action);

} // namespace rupa
