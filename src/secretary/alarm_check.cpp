#include "secretary/alarm_check.h"

#include "data/data_file.h"
#include "data/record_times.h"
#include "platform/clock.h"

#include <algorithm>

namespace rupa {

namespace {

// The start of the minute a moment falls in, counted to the nearest second
// so that a tick a few milliseconds early still belongs to its minute.
QDateTime minuteOf(const QDateTime& at) {
    const QDateTime rounded = at.addMSecs(500);
    const QTime t = rounded.time();
    return QDateTime(rounded.date(), QTime(t.hour(), t.minute()));
}

// One occurrence of an alarm within its day: which record (by its file, key
// and text, since a reload of the data makes new records of the same data),
// which entry and the minute it is due.
QString occurrenceOf(const DueAlarm& alarm) {
    const OneData& r = *alarm.record;
    return (r.Container ? r.Container->Filename : QString()) + QChar(0) + r.SetDate + QChar(0) + r.Naiyou +
           QChar(0) + alarm.entry + QChar(0) + alarm.dueAt.time().toString(QStringLiteral("HH:mm"));
}

} // namespace

std::vector<DueAlarm> dueAlarmsOfDay(const RecordCollection& records, const QDate& day, int fromMinute,
                                     int toMinute) {
    struct Found {
        int minute;
        qsizetype order;
        DueAlarm alarm;
    };
    std::vector<Found> found;
    qsizetype order = 0;
    for (const RecordPtr& record : records) {
        if (!record)
            continue;
        const QList<QTime> times = ParseTimes(*record);
        if (times.isEmpty())
            continue;
        const std::array<QString, 2> entries = GetAlarmCommands(*record);
        for (qsizetype j = 0; j < times.size() && j < 2; ++j) {
            const QString& entry = entries[size_t(j)];
            if (entry.size() <= 3)
                continue;
            const int due = times[j].hour() * 60 + times[j].minute() - alarmLeadMinutes(entry);
            if (due < fromMinute || due > toMinute)
                continue;
            found.push_back({due, order++, {record, entry, QDateTime(day, QTime(due / 60, due % 60))}});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.minute != b.minute ? a.minute < b.minute : a.order < b.order;
    });
    std::vector<DueAlarm> out;
    out.reserve(found.size());
    for (Found& f : found)
        out.push_back(std::move(f.alarm));
    return out;
}

AlarmCheck::AlarmCheck(Occurrences occurrences, const platform::Clock* clock)
    : occurrences_(std::move(occurrences)), clock_(clock) {}

std::vector<DueAlarm> AlarmCheck::check() {
    const QDateTime now = minuteOf((clock_ ? *clock_ : platform::clock()).now());
    // The first minute still to check: the one after the last check, but no
    // further back than the catch-up allows. A clock set back (or a first
    // check) starts at the current minute.
    QDateTime from = now;
    if (last_ && *last_ < now) {
        from = std::max(last_->addSecs(60), now.addSecs(-60 * kAlarmCatchUpMinutes));
    } else if (last_ && *last_ == now) {
        return {};
    }
    last_ = now;

    // Days before the reach of the catch-up cannot come round again unless
    // the clock is set back by more than that; their memory goes.
    fired_.erase(fired_.begin(), fired_.lower_bound(now.addSecs(-60 * kAlarmCatchUpMinutes).date()));

    std::vector<DueAlarm> due;
    // At most two days: the catch-up is shorter than a day.
    for (QDate day = from.date(); day <= now.date(); day = day.addDays(1)) {
        const int fromMinute = day == from.date() ? from.time().msecsSinceStartOfDay() / 60000 : 0;
        const int toMinute = day == now.date() ? now.time().msecsSinceStartOfDay() / 60000 : 24 * 60 - 1;
        const RecordCollection records = occurrences_ ? occurrences_(day) : RecordCollection();
        for (DueAlarm& alarm : dueAlarmsOfDay(records, day, fromMinute, toMinute)) {
            QSet<QString>& firedThatDay = fired_[day];
            const QString occurrence = occurrenceOf(alarm);
            if (firedThatDay.contains(occurrence))
                continue;
            firedThatDay.insert(occurrence);
            due.push_back(std::move(alarm));
        }
    }
    return due;
}

} // namespace rupa
