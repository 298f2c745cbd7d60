#include "secretary/main_timer.h"

#include "platform/clock.h"
#include "secretary/speech_lines.h"

namespace rupa {

namespace {
// The idle count stops here: 51 minutes is "away", whatever ClearTime says.
constexpr int kIdleCeiling = 51;
// Moving the mouse after more than this many idle minutes is a return.
constexpr int kReturnAfter = 50;
// A tick that comes more than this late (seconds) means the machine slept.
constexpr int kLateTick = 130;
// The previous tick lies this far in the future only when midnight passed.
constexpr int kMidnightSlack = 10;
// How early a tick may come and still count as a sync interval's end (seconds).
constexpr int kSyncSlackSeconds = 30;
} // namespace

int batteryReading(bool onMains, int percent) {
    return onMains ? percent : 0;
}

MainTimer::MainTimer(MainTimerCounters& counters, const platform::Clock* clock)
    : c_(counters), clock_(clock) {}

int MainTimer::alignedInterval(qint64 msSinceMidnight) {
    return static_cast<int>(60000 - ((msSinceMidnight - 10) % 60000));
}

TickPlan MainTimer::tick(int index, QPoint cursor, int battery) {
    TickPlan plan;
    bool cameBack = false;
    if (cursor != c_.LastCursor) {
        cameBack = c_.IdleMinutes > kReturnAfter;
        c_.IdleMinutes = 0;
    } else if (c_.IdleMinutes < kIdleCeiling) {
        ++c_.IdleMinutes;
    }
    c_.LastCursor = cursor;
    if (index != kMainTimerIndex) {
        plan.idleOnly = true;
        return plan;
    }

    const QDateTime now = (clock_ ? *clock_ : platform::clock()).now();
    const int msOfDay = now.time().msecsSinceStartOfDay();
    plan.intervalMs = alignedInterval(msOfDay);
    const int n = msOfDay / 1000;

    const int clear = c_.ClearTime;
    if (clear > 19 && clear == c_.IdleMinutes + 5) {
        plan.speech = breakComingLine(c_.IdleMinutes);
    } else if (c_.IdleMinutes == clear) {
        plan.speech = breakTakenLine(c_.IdleMinutes);
        c_.MinuteCounter = 0;
    } else if (c_.IdleMinutes > clear) {
        c_.MinuteCounter = 0;
    } else if (c_.CalShownAt > n + kMidnightSlack || c_.CalShownAt < n - kLateTick || cameBack) {
        plan.freshStart = true;
        plan.cameBack = cameBack;
        plan.mayRenewWallpaper = !cameBack || n < 60;
        plan.speech = cameBack ? kLineWelcomeBack : kLineGreeting;
        c_.LastHour = now.time().hour();
        c_.MinuteCounter = 0;
    } else {
        ordinaryMinute(now, plan);
    }

    ++c_.MinuteCounter;
    c_.CalShownAt = n;

    if (c_.LastBattery != 0 && c_.LastBattery < 100 && battery == 100)
        plan.batteryFull = true;
    c_.LastBattery = battery;
    dueSyncs(now, plan);
    return plan;
}

void MainTimer::dueSyncs(const QDateTime& now, TickPlan& plan) {
    QHash<QString, QDateTime> kept;
    for (const PeriodicSync& s : syncs_) {
        if (s.intervalMinutes <= 0 || s.typeName.isEmpty() || kept.contains(s.typeName))
            continue;
        const QDateTime last = lastSync_.value(s.typeName);
        // Ticks fall once a minute, a little late or early: half a minute of
        // slack keeps a 5-minute sync on every fifth tick. A clock set back
        // starts the count again.
        const bool due = !last.isValid() || now < last ||
                         last.secsTo(now) + kSyncSlackSeconds >= qint64(s.intervalMinutes) * 60;
        if (due)
            plan.syncDue.push_back(s.typeName);
        kept.insert(s.typeName, due ? now : last);
    }
    lastSync_ = std::move(kept); // types no longer synced are forgotten
}

void MainTimer::ordinaryMinute(const QDateTime& now, TickPlan& plan) {
    const int hour = now.time().hour();
    if (hour != c_.LastHour) {
        c_.LastHour = hour;
        plan.speech = hourChimeLine(hour);
        plan.switchXmasFace = true;
    } else if (c_.MinuteCounter % 60 != 0) {
        // Past the tenth hour the count runs 541-600, so line 10 comes back every hour.
        if (c_.MinuteCounter > 600)
            c_.MinuteCounter = 541;
    } else {
        plan.speech = workedHoursLine(c_.MinuteCounter / 60);
    }
}

} // namespace rupa
