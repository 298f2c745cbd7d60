/*
 * Holds the editor's start and end times as minutes of the day, with one timed action for each,
 * and moves them between the record and the editor's controls. ShowTimes reads the record's times
 * and alarm commands, and WriteTimes puts the times that are on back into the record. command and
 * savedCommand join the two actions with kAlarmDivider. The knob and box setters share carry,
 * which keeps the start from passing the end, or keeps both times equal when there is no end time.
 */
#include "schedule/time_settings.h"

#include "app/settings_store.h"
#include "app/vb.h"
#include "data/record_times.h"
#include "schedule/time_action.h"

#include <QTime>
#include <algorithm>
#include <cmath>

namespace rupa {

namespace {
const QString kDefaultTimeSettingKey = QStringLiteral("DefaultTimeSetting");

int clampedNumber(const QString& text, int high) {
    // ValInt's result is held to the range 0..high, so 75 typed as a minute becomes 59.
    return std::clamp(ValInt(text), 0, high);
}
} // namespace

QString defaultTimeSetting() {
    // Without a stored value, a new time gets "000": no lead and no action.
    return dataSetting(kDefaultTimeSettingKey, QStringLiteral("000"));
}

void saveDefaultTimeSetting(const QString& action) {
    saveDataSetting(kDefaultTimeSettingKey, action);
}

void TimeSettings::ShowTimes(OneData& record, const QString& defaultAction) {
    const QList<QTime> times = ParseTimes(record);
    auto minutes = [](const QTime& t) { return t.hour() * 60 + t.minute(); };
    useTime = !times.isEmpty();
    useEnd = times.size() >= 2;
    // No time gives 6:00 for both; one time makes start and end equal, which reads as having no
    // end time.
    if (times.isEmpty())
        SetTimes = {kDefaultTimeMinutes, kDefaultTimeMinutes};
    else if (times.size() == 1)
        SetTimes = {minutes(times[0]), minutes(times[0])};
    else
        SetTimes = {minutes(times[0]), minutes(times[1])};
    const std::array<QString, 2> entries = GetAlarmCommands(record);
    for (size_t k = 0; k < 2; ++k)
        TimeActions[k] = entries[k].isEmpty() ? defaultAction : entries[k];
    WriteTimes(record);
}

void TimeSettings::WriteTimes(OneData& record) const {
    QList<QTime> times;
    // 540 minutes gives QTime(9, 0).
    auto at = [](int m) { return QTime(m / 60, m % 60); };
    // An equal start and end are written as one time, and as no time at all when useTime is off.
    if (SetTimes[0] != SetTimes[1])
        times = {at(SetTimes[0]), at(SetTimes[1])};
    else if (useTime)
        times = {at(SetTimes[0])};
    FormatTimes(record, times);
}

QString TimeSettings::command() const {
    if (useEnd)
        return TimeActions[0] + QString::fromUtf16(kAlarmDivider) + TimeActions[1];
    return TimeActions[0];
}

QString TimeSettings::savedCommand() const {
    if (!useTime)
        return QString();
    // An end equal to the start is saved as a single time, so the end action is not saved.
    if (SetTimes[0] == SetTimes[1])
        return TimeActions[0];
    return TimeActions[0] + QString::fromUtf16(kAlarmDivider) + TimeActions[1];
}

void TimeSettings::setUseTime(bool on, OneData& record, const QString& defaultAction) {
    useTime = on;
    if (on)
        return;
    useEnd = false;
    // The end collapses onto the start before writing, so the record gets either one time or none.
    SetTimes[1] = SetTimes[0];
    WriteTimes(record);
    TimeActions = {defaultAction, defaultAction};
}

void TimeSettings::setUseEnd(bool on, OneData& record, const QString& defaultAction, bool loading) {
    useEnd = on;
    if (on)
        return;
    // While loading, the end keeps the record's value.
    if (!loading)
        SetTimes[1] = SetTimes[0];
    WriteTimes(record);
    TimeActions[1] = defaultAction;
}

void TimeSettings::carry(int moved) {
    const int other = 1 - moved;
    if (!useEnd) {
        SetTimes[other] = SetTimes[moved];
        return;
    }
    // With start 600 and end 540: after the start knob moved, the end is pulled up to 600; after
    // the end knob moved, the start comes down to 540.
    if (SetTimes[0] > SetTimes[1])
        SetTimes[other] = SetTimes[moved];
}

void TimeSettings::dragKnob(int k, double fraction) {
    const double f = std::clamp(fraction, 0.0, 1.0);
    // Whole minutes: the alarms count minutes, and the boxes show them.
    SetTimes[size_t(k)] = std::min(int(std::lround(f * kDayMinutes)), kDayMinutes - 1);
    carry(k);
}

QString TimeSettings::clampHour(const QString& text) {
    return QString::number(clampedNumber(text, 23));
}

QString TimeSettings::clampMinute(const QString& text) {
    return QString::number(clampedNumber(text, 59));
}

void TimeSettings::setTimeFromBoxes(int k, int hour, int minute) {
    // Hour 9 and minute 75 give 9 * 60 + 59 = 599.
    SetTimes[size_t(k)] = std::clamp(hour, 0, 23) * 60 + std::clamp(minute, 0, 59);
    carry(k);
}

bool TimeSettings::setAction(int k, const QString& timedAction) {
    // A time at 0:05 cannot take a lead of 10 minutes; a lead equal to the time, here 5, is
    // allowed.
    if (splitTimedAction(timedAction).lead > SetTimes[size_t(k)]) {
        TimeActions[size_t(k)] = QStringLiteral("000");
        return false;
    }
    TimeActions[size_t(k)] = timedAction;
    return true;
}

} // namespace rupa
