/*
 * Drives the tray shell's main timer over schedule and errand files saved in a test user's folder,
 * with a simulated clock, and checks what the balloon says and which links fire. The fixture loads
 * the global schedule and errand sets from the default file lists, replaces the calendar and memo
 * links with counters, and releases both sets on teardown. Each test adds records, saves them,
 * starts the main timer, and then moves time forward with PassingTime, which covers both the tray
 * and its balloon window.
 */
#include "app/globals.h"
#include "data/data_set.h"
#include "secretary/serifu_window.h"
#include "shell/shell.h"
#include "support/passing_time.h"
#include "support/test_env.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace rupa {
namespace {

using namespace std::chrono_literals;

// The tray form's main timer over real data files: no window but the balloon exists.
class TrayTimerTest : public ::testing::Test {
protected:
    // The BackUp folder must exist before the timer starts, because the morning greeting writes
    // Schedule.his.ba0 there. calendar and memo return null, so no calendar or memo window is
    // open. EXPDENGON and showCalendar only count their calls for the assertions.
    TrayTimerTest() {
        env.useUser(QStringLiteral("u"));
        QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp"));
        const FileList s = defaultScheduleList();
        gSchedules.SETUP(s.symbolNames, s.fileNames, s.locates, kTypeSchedules);
        const FileList e = defaultErrandList();
        gErrands.SETUP(e.symbolNames, e.fileNames, e.locates, kTypeErrands);
        tray.links().calendar = []() -> QWidget* { return nullptr; };
        tray.links().memo = []() -> QWidget* { return nullptr; };
        tray.links().EXPDENGON = [this] { ++memoRebuilt; };
        tray.links().showCalendar = [this]() -> QWidget* {
            ++calendarShown;
            return nullptr;
        };
    }
    ~TrayTimerTest() override {
        gSchedules.Release();
        gErrands.Release();
    }

    // The record goes straight into class 1 of gSchedules, and nothing reaches disk until saveAll.
    // code is the SetDate text, with a year ("Sch 2026/ 12/ 12") or without one ("Sch 12/ 12").
    void addSchedule(const QString& code, const QString& naiyou, const QString& syubetu = QString()) {
        auto r = std::make_shared<OneData>();
        r->SetDate = code;
        r->Naiyou = naiyou;
        r->Syubetu = syubetu;
        r->Kakutyou = QStringLiteral("0000");
        gSchedules.OneClass(1)->addLoadedRecord(r);
    }
    void saveAll() {
        gSchedules.SaveData();
        gErrands.SaveData();
    }
    // Current text of the balloon's label, which the tests compare with the greeting and the
    // hourly chime.
    QString said() { return tray.serifu().lblSerifu->text(); }

    test::TestEnv env;
    Shell tray;
    int memoRebuilt = 0;
    int calendarShown = 0;
};

TEST_F(TrayTimerTest, FreshStartGreetsBacksUpAndShowsTheCalendarOnABirthday) {
    addSchedule(QStringLiteral("Sch 12/ 12"), QStringLiteral("uさんの誕生日"), QStringLiteral("IC0"));
    saveAll();
    test::PassingTime time(env.clock(), {&tray, &tray.serifu()});
    tray.startMainTimer(); // 09:00:00, no tick before
    EXPECT_EQ(memoRebuilt, 1);
    EXPECT_TRUE(said().startsWith(QStringLiteral("おはようございます。 \r\n本日は1件の予定が入ってます。")));
    EXPECT_TRUE(tray.serifu().balloonShown());
    EXPECT_TRUE(QFileInfo::exists(env.programFolder() + QStringLiteral("u/BackUp/Schedule.his.ba0")));
    EXPECT_EQ(calendarShown, 1);

    // The user works on; the hour is told just after it begins, not a moment before.
    const QString chime = QStringLiteral("10時になりました。");
    // Each step nudges the cursor by one pixel first, so the user counts as active. Five 10-minute
    // steps plus the one below take the clock from 09:00:00 to 10:00:00.009, still short of the
    // chime, which appears only at 10:00:00.010.
    for (int i = 0; i < 5; ++i) {
        QCursor::setPos(QCursor::pos() + QPoint(1, 0));
        time.pass(10min);
    }
    QCursor::setPos(QCursor::pos() + QPoint(1, 0));
    time.pass(10min + 9ms);
    EXPECT_NE(said(), chime);
    time.pass(1ms);
    EXPECT_EQ(said(), chime);
    EXPECT_TRUE(tray.serifu().balloonShown());
    EXPECT_EQ(calendarShown, 1) << "the birthday's calendar comes once a day";
}

TEST_F(TrayTimerTest, AnOrdinaryDayNeedsNoCalendarAndTheHourChimes) {
    // This record has no Syubetu, unlike the birthday record, so calendarShown must stay 0.
    addSchedule(QStringLiteral("Sch 2026/ 12/ 12"), QStringLiteral("企画会議"));
    saveAll();
    // Starting at 09:59:05, a single minute passes 10:00, so the chime replaces the greeting
    // within that minute.
    env.clock().set(QDateTime(QDate(2026, 12, 12), QTime(9, 59, 5)));
    test::PassingTime time(env.clock(), {&tray, &tray.serifu()});
    tray.startMainTimer();
    EXPECT_TRUE(said().contains(QStringLiteral("本日は1件の予定が入ってます。")));
    EXPECT_EQ(calendarShown, 0);
    time.pass(1min);
    EXPECT_EQ(said(), QStringLiteral("10時になりました。"));
    EXPECT_EQ(memoRebuilt, 1) << "only the greeting rebuilt the memo";
}

// Watching the pointer five times a second reads no file: a schedule another
// computer wrote shows in the open memo at the next minute.
TEST_F(TrayTimerTest, ThePointerWatchLeavesTheFilesToTheMinute) {
    addSchedule(QStringLiteral("Sch 2026/ 12/ 12"), QStringLiteral("企画会議"));
    saveAll();
    // The file is saved with one record and then with two, and the one-record bytes are put back.
    // Memory then holds two records while the file holds one, and writing the two-record bytes
    // later changes the file without any save.
    const QByteArray before = env.readFile(QStringLiteral("u/Schedule.his"));
    addSchedule(QStringLiteral("Sch 2026/ 12/ 13"), QStringLiteral("出張"));
    saveAll();
    const QByteArray written = env.readFile(QStringLiteral("u/Schedule.his"));
    ASSERT_NE(before, written);
    env.writeFile(QStringLiteral("u/Schedule.his"), before);

    QWidget memo;
    memo.show();
    tray.links().memo = [&memo]() -> QWidget* { return &memo; };
    test::PassingTime time(env.clock(), {&tray, &tray.serifu()});
    tray.startMainTimer();
    time.pass(50s); // the greeting is over
    ASSERT_FALSE(tray.serifu().balloonShown());
    const int rebuilt = memoRebuilt;

    // Pointer tracking starts only after the greeting has ended, so the file change falls between
    // minute ticks.
    tray.startIdleTracking();
    env.writeFile(QStringLiteral("u/Schedule.his"), written);
    // Ten seconds of pointer watching, from 09:00:50 to 09:01:00.000, must not rebuild the memo.
    // The next 10 ms reach the minute tick, which rebuilds the open memo exactly once.
    time.pass(10s);
    EXPECT_EQ(memoRebuilt, rebuilt);
    EXPECT_FALSE(tray.serifu().balloonShown());
    time.pass(10ms); // 09:01:00.010
    EXPECT_EQ(memoRebuilt, rebuilt + 1);
}

} // namespace
} // namespace rupa
