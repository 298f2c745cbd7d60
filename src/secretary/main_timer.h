#pragma once
// The main timer's decisions. Once a minute (and every 200 ms while the idle
// tracker runs) the tray form asks what this tick means: a break, a return,
// a new day, the hour, the working time or a full battery. The answer is a
// plan of finished decisions; the tray form carries them out with windows,
// data sets and the balloon. Nothing here reads the system clock directly.
#include <QDateTime>
#include <QHash>
#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

namespace rupa {

namespace platform {
class Clock;
}

// The counters the main timer keeps between ticks; the tray owner holds them.
struct MainTimerCounters {
    int LastHour = 0;   // hour of day of the last hourly event
    int CalShownAt = 0; // seconds since midnight of the last main tick
    int ClearTime = 45; // idle minutes after which a break is assumed
    // Minutes of work since the count was last cleared (the working-time lines).
    int MinuteCounter = 0;
    int IdleMinutes = 0; // ticks without a cursor move, counted 0-51
    int LastBattery = 0; // percent at the last tick, 0 when not on mains power
    QPoint LastCursor;
};

inline constexpr int kMainTimerIndex = 0;
inline constexpr int kIdleTimerIndex = 1;
inline constexpr int kNominalMainIntervalMs = 59999;
inline constexpr int kIdleIntervalMs = 200;

struct TickPlan {
    // Index 1 only tracks the cursor: nothing below applies.
    bool idleOnly = false;
    // The main timer's next interval, so that ticks fall just after each minute.
    int intervalMs = kNominalMainIntervalMs;
    // A new day, a wake-up or a return from a long break.
    bool freshStart = false;
    bool cameBack = false;
    // The fresh start may renew the wallpaper calendar (when the user asked for it daily).
    bool mayRenewWallpaper = false;
    // The line the secretary says for this minute (break, greeting, hour, work).
    std::optional<int> speech;
    // The hour changed: Christmas faces come and go with the date.
    bool switchXmasFace = false;
    // The battery has just become full (line 4000).
    bool batteryFull = false;
    // Data types whose server sync is due by the clock.
    std::vector<QString> syncDue;
};

// A data type the clock syncs with its server every intervalMinutes (0: never).
struct PeriodicSync {
    QString typeName;
    int intervalMinutes = 0;
};

// What the battery reads: the percent on mains power, else 0. A machine
// without a battery reports 255 and so never completes a charge.
int batteryReading(bool onMains, int percent);

class MainTimer {
public:
    // clock: where "now" comes from; nullptr = the program's clock.
    explicit MainTimer(MainTimerCounters& counters, const platform::Clock* clock = nullptr);

    // One tick of timer index 0 or 1. cursor: the pointer position now;
    // battery: batteryReading() now.
    TickPlan tick(int index, QPoint cursor, int battery);

    // Interval that puts the next tick 10 ms past the next whole minute.
    static int alignedInterval(qint64 msSinceMidnight);

    // The syncs the clock runs, as they are stored now. A type is due at the
    // first tick that knows it, then each time its interval has passed.
    void setPeriodicSyncs(std::vector<PeriodicSync> syncs) { syncs_ = std::move(syncs); }

private:
    // A minute with nothing else to say: the hour chime or the hours worked.
    void ordinaryMinute(const QDateTime& now, TickPlan& plan);
    void dueSyncs(const QDateTime& now, TickPlan& plan);

    MainTimerCounters& c_;
    const platform::Clock* clock_;
    std::vector<PeriodicSync> syncs_;
    QHash<QString, QDateTime> lastSync_; // when the clock last started each type's sync
};

} // namespace rupa
