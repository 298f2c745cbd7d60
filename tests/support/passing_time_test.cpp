// The tests' own clock and timers: time passes as the event loop would let it.
#include "support/passing_time.h"

#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

namespace rupa::test {
namespace {

using namespace std::chrono_literals;

class PassingTimeTest : public ::testing::Test {
protected:
    qint64 msNow() const { return start_.msecsTo(clock_.now()); }
    void note(const char* name) { fired_.push_back(std::string(name) + "@" + std::to_string(msNow())); }

    const QDateTime start_{QDate(2026, 12, 12), QTime(9, 0)};
    platform::ManualClock clock_{start_};
    QObject window_;
    std::vector<std::string> fired_;
};

TEST_F(PassingTimeTest, TimersFireInTheirOrderWithTheClockAtTheirMoment) {
    auto* repeating = new QTimer(&window_);
    auto* once = new QTimer(&window_);
    once->setSingleShot(true);
    QObject::connect(repeating, &QTimer::timeout, [this] { note("every300"); });
    QObject::connect(once, &QTimer::timeout, [this] { note("once1000"); });
    repeating->start(300);
    once->start(1000);
    PassingTime time(clock_, {&window_});
    time.pass(1000ms);
    EXPECT_EQ(fired_,
              (std::vector<std::string>{"every300@300", "every300@600", "every300@900", "once1000@1000"}));
    EXPECT_EQ(msNow(), 1000);
    time.pass(200ms);
    EXPECT_EQ(fired_.back(), "every300@1200");
    EXPECT_FALSE(once->isActive());
}

// A timer another one restarts, starts or stops waits from that moment on; a
// timer made while time passes takes part too.
TEST_F(PassingTimeTest, RestartsStartsAndNewTimersCountFromTheirMoment) {
    auto* watchdog = new QTimer(&window_);
    auto* kicker = new QTimer(&window_);
    watchdog->setSingleShot(true);
    QObject::connect(watchdog, &QTimer::timeout, [this] { note("watchdog"); });
    int kicks = 0;
    QObject::connect(kicker, &QTimer::timeout, [&, this] {
        if (++kicks <= 3)
            watchdog->start(); // kicked at 100, 200 and 300: goes off at 800
        if (kicks == 4) {
            kicker->stop();
            auto* late = new QTimer(&window_);
            late->setSingleShot(true);
            QObject::connect(late, &QTimer::timeout, [this] { note("late"); });
            late->start(50); // made at 400
        }
    });
    watchdog->setInterval(500);
    kicker->start(100);
    PassingTime time(clock_, {&window_});
    time.pass(10s);
    EXPECT_EQ(fired_, (std::vector<std::string>{"late@450", "watchdog@800"}));
    EXPECT_EQ(kicks, 4);
    EXPECT_EQ(time.firedInLastPass(), 6);
}

} // namespace
} // namespace rupa::test
