#include "secretary/main_timer.h"

#include "platform/clock.h"
#include "secretary/speech_lines.h"

#include <gtest/gtest.h>
#include <vector>

namespace rupa {
namespace {

// Drives the main timer minute by minute on a clock the test sets.
class Ticks {
public:
    explicit Ticks(const QDateTime& firstTick, int clearTime = 45) : clock_(firstTick), timer_(c_, &clock_) {
        c_.ClearTime = clearTime;
        c_.LastHour = firstTick.time().hour();
        c_.CalShownAt = firstTick.time().msecsSinceStartOfDay() / 1000 - 60;
    }

    // One main tick after the given seconds, the cursor moved or not.
    TickPlan after(qint64 seconds, bool moved = false) {
        clock_.advanceSeconds(seconds);
        if (moved)
            cursor_ += QPoint(1, 0);
        return timer_.tick(kMainTimerIndex, cursor_, battery);
    }
    TickPlan minute(bool moved = false) { return after(60, moved); }
    // Minutes of ticks; the speech lines they asked for.
    std::vector<int> minutes(int count, bool moved) {
        std::vector<int> lines;
        for (int i = 0; i < count; ++i) {
            const TickPlan p = minute(moved);
            if (p.speech)
                lines.push_back(*p.speech);
        }
        return lines;
    }

    MainTimerCounters c_;
    platform::ManualClock clock_;
    MainTimer timer_;
    QPoint cursor_{100, 100};
    int battery = 0;
};

QDateTime at(int h, int m, int s, QDate d = QDate(2026, 6, 10)) {
    return QDateTime(d, QTime(h, m, s));
}

TEST(MainTimer, MidnightBringsAFreshStartWithoutAnHourChime) {
    Ticks t(at(23, 58, 5));
    t.after(0, true); // the tick at 23:58:05 is an ordinary one
    const TickPlan p = t.minute(true);
    EXPECT_FALSE(p.freshStart) << "23:59:05";
    const TickPlan midnight = t.minute(true);
    EXPECT_TRUE(midnight.freshStart);
    EXPECT_FALSE(midnight.cameBack);
    EXPECT_TRUE(midnight.mayRenewWallpaper);
    ASSERT_TRUE(midnight.speech);
    EXPECT_EQ(*midnight.speech, kLineGreeting) << "the greeting, not the chime of hour 0";
    EXPECT_FALSE(midnight.switchXmasFace);
    EXPECT_EQ(t.c_.LastHour, 0);
    EXPECT_EQ(t.c_.CalShownAt, 5);
    EXPECT_EQ(t.c_.MinuteCounter, 1);
    EXPECT_FALSE(t.minute(true).speech) << "the next minute is ordinary again";
}

TEST(MainTimer, ALongPauseBetweenTicksIsAFreshStartAShortOneIsNot) {
    struct Case {
        int gapSeconds;
        bool fresh;
    };
    for (const Case& c : {Case{300, true}, Case{131 + 60, true}, Case{100, false}, Case{130, false}}) {
        Ticks t(at(10, 0, 5));
        t.after(0, true);
        t.minute(true);
        const TickPlan p = t.after(c.gapSeconds, true);
        EXPECT_EQ(p.freshStart, c.fresh) << c.gapSeconds << " s";
        if (c.fresh) {
            EXPECT_EQ(p.speech.value_or(-1), kLineGreeting);
            EXPECT_EQ(t.c_.MinuteCounter, 1);
        }
    }
}

TEST(MainTimer, BreakWarningAndBreakFollowClearTime) {
    struct Case {
        int clearTime;
        std::vector<int> lines; // over 60 idle minutes
    };
    const Case cases[] = {
        {45, {breakComingLine(40), breakTakenLine(45)}},
        {15, {breakTakenLine(15)}}, // too short for a warning
        {20, {breakComingLine(15), breakTakenLine(20)}},
        {19, {breakTakenLine(19)}},
        {60, {}}, // never reached: the idle count stops at 51
        {99, {}},
    };
    for (const Case& c : cases) {
        Ticks t(at(10, 0, 5), c.clearTime);
        t.after(0, true);
        t.minute(true);
        std::vector<int> breakLines;
        for (int line : t.minutes(60, false))
            if (line >= breakComingLine(0))
                breakLines.push_back(line);
        EXPECT_EQ(breakLines, c.lines) << "ClearTime " << c.clearTime;
        EXPECT_EQ(t.c_.IdleMinutes, 51);
    }
}

TEST(MainTimer, IdlenessClearsTheWorkingTimeOnlyOnceTheBreakIsReached) {
    Ticks t(at(10, 0, 5), 45);
    t.after(0, true);
    t.c_.MinuteCounter = 200;
    t.minutes(44, false);
    EXPECT_EQ(t.c_.MinuteCounter, 244);
    t.minute(false); // the 45th idle minute
    EXPECT_EQ(t.c_.MinuteCounter, 1);
    t.minutes(3, false);
    EXPECT_EQ(t.c_.MinuteCounter, 1) << "still away: cleared again each minute";

    Ticks never(at(10, 0, 5), 60);
    never.after(0, true);
    never.c_.MinuteCounter = 200;
    never.minutes(70, false);
    EXPECT_EQ(never.c_.MinuteCounter, 270) << "ClearTime above 51 never clears it";
}

TEST(MainTimer, ReturningAfterMoreThanFiftyIdleMinutesIsAFreshStart) {
    for (int clearTime : {45, 60}) {
        for (int idle : {50, 51}) {
            Ticks t(at(10, 0, 5), clearTime);
            t.after(0, true);
            t.c_.IdleMinutes = idle;
            t.c_.MinuteCounter = 30;
            const TickPlan p = t.minute(true);
            EXPECT_EQ(p.freshStart, idle == 51) << clearTime << "/" << idle;
            if (idle == 51) {
                EXPECT_TRUE(p.cameBack);
                EXPECT_EQ(p.speech.value_or(-1), kLineWelcomeBack);
                EXPECT_FALSE(p.mayRenewWallpaper) << "a return during the day keeps the wallpaper";
            }
            EXPECT_EQ(t.c_.IdleMinutes, 0);
        }
    }
}

TEST(MainTimer, AReturnJustAfterMidnightMayRenewTheWallpaper) {
    Ticks t(at(0, 0, 30), 60);
    t.after(0, true);
    t.c_.IdleMinutes = 51;
    const TickPlan p = t.after(5, true);
    EXPECT_TRUE(p.cameBack);
    EXPECT_TRUE(p.mayRenewWallpaper);
}

TEST(MainTimer, WorkingHoursAndHourChimes) {
    Ticks t(at(8, 29, 5));
    const std::vector<int> lines = t.minutes(13 * 60, true);
    // The greeting at the first tick (count 0), the chime on every hour, a
    // working line every hour from the half hour; from the tenth hour on the tenth repeats.
    std::vector<int> expected{kLineGreeting};
    for (int h = 9; h <= 21; ++h) {
        expected.push_back(hourChimeLine(h));
        expected.push_back(workedHoursLine(std::min(h - 8, 10)));
    }
    expected.pop_back(); // the last half hour lies after the 13 hours
    EXPECT_EQ(lines, expected);
}

TEST(MainTimer, NoonChimeAndMinuteCountAfterTheTenthHour) {
    Ticks t(at(11, 59, 5));
    t.c_.MinuteCounter = 601;
    const TickPlan p = t.minute(true);
    EXPECT_EQ(p.speech.value_or(-1), hourChimeLine(12));
    EXPECT_TRUE(p.switchXmasFace);
    EXPECT_EQ(t.c_.MinuteCounter, 602);
    t.minute(true);
    EXPECT_EQ(t.c_.MinuteCounter, 542) << "601 and above fall back to 541";
}

TEST(MainTimer, BatteryLineOnlyWhenAChargeCompletes) {
    struct Case {
        std::vector<int> readings;
        int fullAt; // tick index with the battery line, -1 = none
    };
    const Case cases[] = {
        {{80, 99, 100, 100}, 2},
        {{0, 100}, -1},        // on battery power, then plugged in when already full
        {{255, 255, 255}, -1}, // a desktop without a battery
        {{100, 100}, -1},
        {{batteryReading(true, 97), batteryReading(false, 100), batteryReading(true, 100)}, -1},
    };
    for (const Case& c : cases) {
        Ticks t(at(10, 0, 5));
        int fullAt = -1;
        for (size_t i = 0; i < c.readings.size(); ++i) {
            t.battery = c.readings[i];
            if (t.minute(true).batteryFull)
                fullAt = static_cast<int>(i);
        }
        EXPECT_EQ(fullAt, c.fullAt) << c.readings.size();
    }
}

TEST(MainTimer, IdleTimerOnlyTracksTheCursor) {
    MainTimerCounters c;
    c.CalShownAt = 0;
    platform::ManualClock clock(at(10, 0, 0));
    MainTimer timer(c, &clock);
    const TickPlan p = timer.tick(kIdleTimerIndex, QPoint(), 0);
    EXPECT_TRUE(p.idleOnly);
    EXPECT_FALSE(p.speech);
    EXPECT_EQ(c.IdleMinutes, 1);
    EXPECT_EQ(c.MinuteCounter, 0);
    timer.tick(kIdleTimerIndex, QPoint(3, 3), 0);
    EXPECT_EQ(c.IdleMinutes, 0);
    EXPECT_EQ(c.LastCursor, QPoint(3, 3));
}

// The clock's syncs: each type at the first tick that knows it, then every
// N minutes though ticks come a little early or late; a type that is switched
// off or removed is not synced, and one added later starts at once.
TEST(MainTimer, ServerSyncsFallDueByTheirIntervals) {
    Ticks t(at(9, 0, 0));
    t.timer_.setPeriodicSyncs({{QStringLiteral("個人"), 5}, {QStringLiteral("共用"), 0}});
    std::vector<int> personal;
    for (int minute = 0; minute <= 15; ++minute) {
        // Ticks wander a few seconds around the minute.
        const TickPlan p = t.after(minute == 0 ? 0 : (minute % 2 ? 57 : 63));
        for (const QString& type : p.syncDue) {
            EXPECT_EQ(type, QStringLiteral("個人"));
            personal.push_back(minute);
        }
    }
    EXPECT_EQ(personal, (std::vector<int>{0, 5, 10, 15}));

    t.timer_.setPeriodicSyncs({{QStringLiteral("個人"), 5}, {QStringLiteral("クラブ"), 30}});
    EXPECT_EQ(t.minute().syncDue, std::vector<QString>{QStringLiteral("クラブ")});
    // The clock set back an hour: the count starts again.
    EXPECT_EQ(t.after(-3600).syncDue,
              (std::vector<QString>{QStringLiteral("個人"), QStringLiteral("クラブ")}));
    // Switched off, then on again: due at once, not after an old count.
    t.timer_.setPeriodicSyncs({});
    EXPECT_TRUE(t.minute().syncDue.empty());
    t.timer_.setPeriodicSyncs({{QStringLiteral("個人"), 60}});
    EXPECT_EQ(t.minute().syncDue, std::vector<QString>{QStringLiteral("個人")});
    EXPECT_TRUE(t.minute().syncDue.empty());
    // The idle tracker's ticks never sync.
    t.timer_.setPeriodicSyncs({{QStringLiteral("新"), 1}});
    EXPECT_TRUE(t.timer_.tick(kIdleTimerIndex, t.cursor_, 0).syncDue.empty());
}

TEST(MainTimer, TicksAreAlignedJustPastTheMinute) {
    EXPECT_EQ(MainTimer::alignedInterval(36000010), 60000);
    EXPECT_EQ(MainTimer::alignedInterval(36030010), 30000);
    EXPECT_EQ(MainTimer::alignedInterval(36059999), 11);
    Ticks t(at(10, 0, 40));
    EXPECT_EQ(t.after(0, true).intervalMs, 20010);
}

} // namespace
} // namespace rupa
