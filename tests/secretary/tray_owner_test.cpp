#include "secretary/tray_owner.h"

#include "app/colors.h"
#include "app/globals.h"
#include "app/settings_store.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace rupa {
namespace {

using platform::MsgIcon;

StartupHooks withUser(const QString& name) {
    StartupHooks hooks;
    hooks.askUserName = [name] {
        saveDataSetting(QStringLiteral("UserName"), name);
        return true;
    };
    return hooks;
}

TEST(Startup, ShowVersionShowsOnlyTheVersion) {
    test::TestEnv env;
    TrayOwner owner;
    EXPECT_EQ(owner.startUp(env.programFolder(), QStringLiteral("ShowVersion"), {}), StartupResult::Ended);
    EXPECT_EQ(env.box().texts(), QStringList{QStringLiteral("Version 1.0.104")});
    EXPECT_TRUE(GetAllSettings(kAppKey, kSectionData).isEmpty()) << "no setting may be touched";
}

TEST(Startup, OtherCommandLinesStartNormally) {
    test::TestEnv env;
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("taro"));
    TrayOwner owner;
    EXPECT_EQ(owner.startUp(env.programFolder(), QStringLiteral("showversion"), {}), StartupResult::Running);
    EXPECT_TRUE(env.box().texts().isEmpty());
    // "4" at first, then the holiday file is brought up to today's year.
    EXPECT_EQ(dataSetting(QStringLiteral("OldYear")), QStringLiteral("2026"));
    EXPECT_EQ(dataSetting(QStringLiteral("Version")), QStringLiteral("1.0.104"));
    EXPECT_EQ(dataSetting(QStringLiteral("Path")), env.programFolder());
    EXPECT_EQ(GetSetting(kAppKey, kSectionOldData, QStringLiteral("Path")), env.programFolder());
    EXPECT_TRUE(QDir(env.programFolder() + QStringLiteral("taro/BackUp")).exists());
    EXPECT_EQ(gIniPath, env.programFolder() + QStringLiteral("taro/Rupa.ini"));
    EXPECT_EQ(owner.Caption, QStringLiteral("ピコラミナ"));
    EXPECT_EQ(owner.ListFolder, env.programFolder() + QStringLiteral("taro/"));
    EXPECT_EQ(owner.LastHour, 9);
    EXPECT_EQ(owner.ClearTime, 45);
}

TEST(Startup, SecondCopyIsRefused) {
    test::TestEnv env;
    StartupHooks hooks;
    hooks.acquireSingleInstance = [] { return false; };
    TrayOwner owner;
    EXPECT_EQ(owner.startUp(env.programFolder(), QString(), hooks), StartupResult::Ended);
    EXPECT_EQ(env.box().texts(), QStringList{QStringLiteral("ピコラの2重起動は出来ません。")});
    EXPECT_TRUE(GetAllSettings(kAppKey, kSectionData).isEmpty());
}

TEST(Startup, FirstStartAsksForTheUserAndCreatesNothingBeforeAName) {
    test::TestEnv env;
    bool asked = false;
    StartupHooks hooks;
    hooks.askUserName = [&] {
        asked = true;
        EXPECT_FALSE(QDir(env.programFolder() + QStringLiteral("hanako")).exists());
        saveDataSetting(QStringLiteral("UserName"), QStringLiteral("hanako"));
        return true;
    };
    TrayOwner owner;
    EXPECT_EQ(owner.startUp(env.programFolder(), QString(), hooks), StartupResult::Running);
    EXPECT_TRUE(asked);
    EXPECT_EQ(gUserName, QStringLiteral("hanako"));
    EXPECT_EQ(dataSetting(QStringLiteral("CalTop")), QStringLiteral("Clear"));
    EXPECT_TRUE(QDir(env.programFolder() + QStringLiteral("hanako/BackUp")).exists());

    test::TestEnv again;
    StartupHooks quit;
    quit.askUserName = [] { return false; };
    TrayOwner other;
    EXPECT_EQ(other.startUp(again.programFolder(), QString(), quit), StartupResult::Ended);
}

TEST(Startup, NewUserInheritsTheRemoteLayoutUnlessItsFirstItemIsEmpty) {
    for (const auto& [content, inherited] :
         {std::pair{"\"/srv/share/\",x\r\n", true}, std::pair{",x\r\n", false}}) {
        test::TestEnv env;
        env.writeFile(QStringLiteral("rctrl.dat"), content);
        TrayOwner owner;
        owner.startUp(env.programFolder(), QString(), withUser(QStringLiteral("u")));
        EXPECT_EQ(QFile::exists(env.programFolder() + QStringLiteral("u/rctrl.dat")), inherited) << content;
    }
}

TEST(Startup, OldSettingsMoveIntoDataOnce) {
    test::TestEnv env;
    SaveSetting(kAppKey, kSectionOldData, QStringLiteral("CalTop"), QStringLiteral("120"));
    SaveSetting(kAppKey, kSectionOldData, QStringLiteral("Name"), QStringLiteral("旧秘書"));
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("u"));
    TrayOwner owner;
    owner.startUp(env.programFolder(), QString(), {});
    EXPECT_EQ(dataSetting(QStringLiteral("CalTop")), QStringLiteral("120"));
    EXPECT_EQ(owner.Caption, QStringLiteral("旧秘書"));
    // Only the program folder is left in the old section.
    EXPECT_EQ(GetAllSettings(kAppKey, kSectionOldData), (SettingPairs{{"Path", env.programFolder()}}));

    // With CalTop already in "Data" nothing moves.
    SaveSetting(kAppKey, kSectionOldData, QStringLiteral("CalTop"), QStringLiteral("999"));
    migrateOldSettings();
    EXPECT_EQ(dataSetting(QStringLiteral("CalTop")), QStringLiteral("120"));
}

TEST(Startup, ColourTablesAndDefaultsComeFromSettings) {
    test::TestEnv env;
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("u"));
    saveDataSetting(QStringLiteral("DefaultKikan2"), QStringLiteral("15"));
    saveDataSetting(QStringLiteral("FlgDblClick"), QStringLiteral("0"));
    saveDataSetting(QStringLiteral("UseItiran"), QStringLiteral("True"));
    StartupHooks hooks;
    hooks.windowBackground = {255, 255, 255};
    TrayOwner owner;
    owner.startUp(env.programFolder(), QString(), hooks);
    EXPECT_EQ(gColorPale[1], (Rgb{255, 207, 207}));
    EXPECT_EQ(gDefaultKikan, 15);
    EXPECT_EQ(gFlgDblClick, 0);
    EXPECT_TRUE(gUseItiran);
}

TEST(Startup, ClearTimeComesFromClearTimeLong) {
    const std::pair<const char*, int> cases[] = {{"45", 45},  {"0", 50},    {"100", 50},  {"-45", 45},
                                                 {"145", 45}, {"12.5", 12}, {"13.5", 14}, {"abc", 50}};
    for (const auto& [text, minutes] : cases)
        EXPECT_EQ(clearTimeFrom(QString::fromLatin1(text)), minutes) << text;

    test::TestEnv env;
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("u"));
    TrayOwner owner;
    owner.startUp(env.programFolder(), QString(), {});
    EXPECT_EQ(env.readFile(QStringLiteral("u/Rupa.ini")), QByteArray("[Setting]\r\nClearTimeLong=45\r\n"));
}

TEST(Startup, RebootResetsTheCountersAndStartsAgain) {
    test::TestEnv env;
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("u"));
    TrayOwner owner;
    owner.startUp(env.programFolder(), QString(), {});
    owner.CalShownAt = 500;
    owner.MinuteCounter = 7;
    env.clock().set(QDateTime(QDate(2026, 12, 12), QTime(15, 30)));
    EXPECT_EQ(owner.reboot(env.programFolder(), {}), StartupResult::Running);
    EXPECT_EQ(owner.CalShownAt, 0);
    EXPECT_EQ(owner.MinuteCounter, 0);
    EXPECT_EQ(owner.LastHour, 15);
}

TEST(Exit, RefusedWhileSaving) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    gSaving = 1;
    TrayOwner owner;
    EXPECT_FALSE(owner.queryUnload(CloseReason::User, {}));
    ASSERT_EQ(env.box().shown.size(), 1);
    EXPECT_EQ(env.box().shown[0].request.text,
              QStringLiteral("まだデータのセーブが終わっていないので終了できません。"));
    EXPECT_EQ(env.box().shown[0].request.icon, MsgIcon::Critical);
    EXPECT_FALSE(gEnding);
}

TEST(Exit, FarewellOnlyWhereItBelongs) {
    EXPECT_TRUE(farewellWanted(CloseReason::User, QStringLiteral("False")));
    EXPECT_FALSE(farewellWanted(CloseReason::TaskManager, QStringLiteral("True")));
    EXPECT_FALSE(farewellWanted(CloseReason::SystemShutdown, QStringLiteral("False")));
    EXPECT_TRUE(farewellWanted(CloseReason::SystemShutdown, QStringLiteral("True")));
    EXPECT_FALSE(farewellWanted(CloseReason::SystemShutdown, QStringLiteral("true")));
}

TEST(Exit, RunsTheStepsInOrderAndACancelledFarewellKeepsRunning) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    QStringList steps;
    ExitHooks hooks;
    hooks.unloadStickyNotes = [&] { steps << "notes"; };
    hooks.stopTimers = [&] { steps << "timers"; };
    hooks.sayFarewell = [&] {
        steps << "farewell";
        return false;
    };
    hooks.removeTrayIcon = [&] { steps << "tray"; };
    TrayOwner owner;
    EXPECT_FALSE(owner.queryUnload(CloseReason::User, hooks));
    EXPECT_EQ(steps, (QStringList{"notes", "timers", "farewell"}));
    EXPECT_EQ(env.readFile(QStringLiteral("u/Rupa.ini")),
              QByteArray("[CheckBeforeEnd]\r\nUseCheck=False\r\n"));

    steps.clear();
    gEnding = false;
    hooks.sayFarewell = [&] {
        steps << "farewell";
        return true;
    };
    EXPECT_TRUE(owner.queryUnload(CloseReason::User, hooks));
    EXPECT_EQ(steps, (QStringList{"notes", "timers", "farewell", "tray"}));
    EXPECT_TRUE(gEnding);
    EXPECT_TRUE(gSchedules.colAllData.empty());

    steps.clear();
    EXPECT_TRUE(owner.queryUnload(CloseReason::SystemShutdown, hooks));
    EXPECT_EQ(steps, (QStringList{"notes"})) << "a second close only releases";
}

TEST(Startup, FilesFirstColAndBacksUpOnce) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp"));
    RecordCollection firstCol;
    for (const char* text : {"誕生日", "記念日"}) {
        auto r = std::make_shared<OneData>();
        r->SetDate = QStringLiteral("Sch 1/ 15");
        r->Naiyou = QString::fromUtf8(text);
        firstCol.add(r);
    }
    loadDataSets(userFolder(), firstCol);
    EXPECT_TRUE(firstCol.isEmpty());
    DATACLASS& personal = *gSchedules.colAllData.front();
    EXPECT_EQ(personal.ColData.item(QStringLiteral("Sch 1/ 15"))->Naiyou, QStringLiteral("誕生日"));
    EXPECT_EQ(personal.ColData.item(QStringLiteral("Sch 1/ 15: 1"))->Naiyou, QStringLiteral("記念日"));
    EXPECT_EQ(personal.ColData.item(QStringLiteral("Sch 1/ 15: 1"))->Container, &personal);
    EXPECT_TRUE(env.readFile(QStringLiteral("u/Schedule.his")).contains("Sch 1/ 15: 1"));
    EXPECT_EQ(env.readFile(QStringLiteral("u/BackUp/Schedule.his.ba0")),
              env.readFile(QStringLiteral("u/Schedule.his")));
    EXPECT_EQ(gErrands.colAllData.size(), 2u);
    EXPECT_EQ(gErrands.DataType, kTypeErrands);
    EXPECT_TRUE(env.box().texts().isEmpty());
    gSchedules.Release();
    gErrands.Release();
}

} // namespace
} // namespace rupa
