#include "app/globals.h"
#include "data/data_set.h"
#include "secretary/serifu_window.h"
#include "shell/shell.h"
#include "support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// The tray form's main timer over real data files: no window but the balloon exists.
class TrayTimerTest : public ::testing::Test {
protected:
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
    QString said() { return tray.serifu().lblSerifu->text(); }

    test::TestEnv env;
    Shell tray;
    int memoRebuilt = 0;
    int calendarShown = 0;
};

TEST_F(TrayTimerTest, FreshStartGreetsBacksUpAndShowsTheCalendarOnABirthday) {
    addSchedule(QStringLiteral("Sch 12/ 12"), QStringLiteral("uさんの誕生日"), QStringLiteral("IC0"));
    saveAll();
    tray.Timer1_Timer(kMainTimerIndex); // 09:00:00, no tick before
    EXPECT_EQ(memoRebuilt, 1);
    EXPECT_TRUE(said().startsWith(QStringLiteral("おはようございます。 \r\n本日は1件の予定が入ってます。")));
    EXPECT_TRUE(QFileInfo::exists(env.programFolder() + QStringLiteral("u/BackUp/Schedule.his.ba0")));
    EXPECT_EQ(calendarShown, 1);
    EXPECT_TRUE(tray.Timer1[0].isActive());
    EXPECT_EQ(tray.Timer1[0].interval(), 10) << "the next tick just after 09:01";
}

TEST_F(TrayTimerTest, AnOrdinaryDayNeedsNoCalendarAndTheHourChimes) {
    addSchedule(QStringLiteral("Sch 2026/ 12/ 12"), QStringLiteral("企画会議"));
    saveAll();
    env.clock().set(QDateTime(QDate(2026, 12, 12), QTime(9, 59, 5)));
    tray.Timer1_Timer(kMainTimerIndex);
    EXPECT_TRUE(said().contains(QStringLiteral("本日は1件の予定が入ってます。")));
    EXPECT_EQ(calendarShown, 0);
    env.clock().set(QDateTime(QDate(2026, 12, 12), QTime(10, 0, 5)));
    tray.Timer1_Timer(kMainTimerIndex);
    EXPECT_EQ(said(), QStringLiteral("10時になりました。"));
    EXPECT_EQ(tray.owner().LastHour, 10);
    EXPECT_EQ(memoRebuilt, 1) << "only the greeting rebuilt the memo";
}

TEST_F(TrayTimerTest, TheIdleTrackerOnlyCounts) {
    saveAll();
    tray.Timer1_Timer(kIdleTimerIndex);
    EXPECT_EQ(memoRebuilt, 0);
    EXPECT_FALSE(tray.Timer1[0].isActive());
}

} // namespace
} // namespace rupa
