/*
 * Drives TrayOwner's start-up, reboot and exit through StartupHooks and ExitHooks, with TestEnv
 * supplying the program folder, the settings store, a clock and a recorder of message boxes.
 * startUp reads the command line, takes the single instance, finds or asks for the user, moves old
 * settings, loads colours and defaults, and files the data sets. queryUnload runs the exit steps
 * in a fixed order and can be stopped by the farewell. Tests check globals such as gUserName,
 * gSchedules, gErrands and gEnding afterwards, and release the data sets so the next test starts
 * empty.
 */
#include "secretary/tray_owner.h"

#include "app/colors.h"
#include "app/globals.h"
#include "app/settings_store.h"
#include "data/data_set_loading.h"
#include "secretary/intro_logic.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace rupa {
namespace {

using platform::MsgIcon;

// Returns hooks whose askUserName stores the given name and accepts, as if the introduction had
// been completed.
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
    // The exact text "ShowVersion" ends start-up after the version box, before any setting is
    // written.
    EXPECT_EQ(owner.startUp(env.programFolder(), QStringLiteral("ShowVersion"), {}), StartupResult::Ended);
    EXPECT_EQ(env.box().texts(), QStringList{QStringLiteral("Version 1.0.104")});
    EXPECT_TRUE(GetAllSettings(kAppKey, kSectionData).isEmpty()) << "no setting may be touched";
}

TEST(Startup, OtherCommandLinesStartNormally) {
    test::TestEnv env;
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("taro"));
    TrayOwner owner;
    // The check is case-sensitive, so the lower-case text starts the program as usual and writes
    // its settings.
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
    // LastHour is taken from the environment clock's hour, and ClearTime from the default 45.
    EXPECT_EQ(owner.LastHour, 9);
    EXPECT_EQ(owner.ClearTime, 45);
}

TEST(Startup, SecondCopyIsRefused) {
    test::TestEnv env;
    StartupHooks hooks;
    // The refused instance ends start-up with one box and leaves the settings empty.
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
    // The hook checks that the user folder does not exist yet when it is called, so nothing is
    // created before a name is given.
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

    // A fresh environment with no stored name: declining the question ends start-up.
    test::TestEnv again;
    StartupHooks quit;
    quit.askUserName = [] { return false; };
    TrayOwner other;
    EXPECT_EQ(other.startUp(again.programFolder(), QString(), quit), StartupResult::Ended);
}

TEST(Startup, NewUserInheritsTheRemoteLayoutUnlessItsFirstItemIsEmpty) {
    // Each pair is a rctrl.dat content and whether the new user folder should get a copy. A quoted
    // first field is inherited; an empty first field is not.
    for (const auto& [content, inherited] :
         {std::pair{"\"/srv/share/\",x\r\n", true}, std::pair{",x\r\n", false}}) {
        test::TestEnv env;
        env.writeFile(QStringLiteral("rctrl.dat"), content);
        TrayOwner owner;
        owner.startUp(env.programFolder(), QString(), withUser(QStringLiteral("u")));
        EXPECT_EQ(QFile::exists(env.programFolder() + QStringLiteral("u/rctrl.dat")), inherited) << content;
    }
}

// Values in the old section are copied into Data and then removed, all but Path; Name becomes the
// Caption.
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
    // A second run finds CalTop already in Data and moves nothing, so the old 999 does not win.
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
    // The window background feeds the pale colour table; with white, entry 1 becomes (255, 207,
    // 207).
    hooks.windowBackground = {255, 255, 255};
    TrayOwner owner;
    owner.startUp(env.programFolder(), QString(), hooks);
    EXPECT_EQ(gColorPale[1], (Rgb{255, 207, 207}));
    // DefaultKikan2 goes to gDefaultKikan, FlgDblClick "0" to gFlgDblClick and UseItiran "True" to
    // gUseItiran.
    EXPECT_EQ(gDefaultKikan, 15);
    EXPECT_EQ(gFlgDblClick, 0);
    EXPECT_TRUE(gUseItiran);
}

TEST(Startup, ClearTimeComesFromClearTimeLong) {
    // Out-of-range or unreadable text gives 50 ("0", "100", "abc"). "-45" and "145" both give 45.
    // Fractions round half to even, so 12.5 gives 12 and 13.5 gives 14.
    const std::pair<const char*, int> cases[] = {{"45", 45},  {"0", 50},    {"100", 50},  {"-45", 45},
                                                 {"145", 45}, {"12.5", 12}, {"13.5", 14}, {"abc", 50}};
    for (const auto& [text, minutes] : cases)
        EXPECT_EQ(clearTimeFrom(QString::fromLatin1(text)), minutes) << text;

    test::TestEnv env;
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("u"));
    TrayOwner owner;
    owner.startUp(env.programFolder(), QString(), {});
    // A user without ClearTimeLong gets the default 45 written into the [Setting] section of the
    // user's Rupa.ini, with CRLF line ends.
    EXPECT_EQ(env.readFile(QStringLiteral("u/Rupa.ini")), QByteArray("[Setting]\r\nClearTimeLong=45\r\n"));
}

TEST(Startup, RebootResetsTheCountersAndStartsAgain) {
    test::TestEnv env;
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("u"));
    TrayOwner owner;
    owner.startUp(env.programFolder(), QString(), {});
    // The counters are set by hand so that reboot has something to reset, and the clock moves to
    // 15:30 to show LastHour being taken again.
    owner.CalShownAt = 500;
    owner.MinuteCounter = 7;
    env.clock().set(QDateTime(QDate(2026, 12, 12), QTime(15, 30)));
    EXPECT_EQ(owner.reboot(env.programFolder(), {}), StartupResult::Running);
    EXPECT_EQ(owner.CalShownAt, 0);
    EXPECT_EQ(owner.MinuteCounter, 0);
    EXPECT_EQ(owner.LastHour, 15);
}

// While gSaving is set, the close is refused with one critical box and gEnding is left false, so
// the program keeps running.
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
    // A user close always says farewell and a task-manager close never does. On system shutdown
    // only the exact setting "True" asks for it, so "true" does not.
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
    // Each hook records its name so the order of the exit steps can be compared.
    hooks.unloadStickyNotes = [&] { steps << "notes"; };
    hooks.stopTimers = [&] { steps << "timers"; };
    hooks.sayFarewell = [&] {
        steps << "farewell";
        return false;
    };
    hooks.removeTrayIcon = [&] { steps << "tray"; };
    TrayOwner owner;
    // The farewell returning false cancels the exit after the notes and timers steps: the tray
    // step never runs, and UseCheck=False is written to the user's Rupa.ini.
    EXPECT_FALSE(owner.queryUnload(CloseReason::User, hooks));
    EXPECT_EQ(steps, (QStringList{"notes", "timers", "farewell"}));
    EXPECT_EQ(env.readFile(QStringLiteral("u/Rupa.ini")),
              QByteArray("[CheckBeforeEnd]\r\nUseCheck=False\r\n"));

    steps.clear();
    // gEnding is cleared so the second call runs the full sequence again.
    gEnding = false;
    hooks.sayFarewell = [&] {
        steps << "farewell";
        return true;
    };
    // An accepted farewell runs all four steps, sets gEnding and releases the schedules.
    EXPECT_TRUE(owner.queryUnload(CloseReason::User, hooks));
    EXPECT_EQ(steps, (QStringList{"notes", "timers", "farewell", "tray"}));
    EXPECT_TRUE(gEnding);
    EXPECT_TRUE(gSchedules.colAllData.empty());

    steps.clear();
    // With gEnding already set, a further close only unloads the sticky notes and returns true.
    EXPECT_TRUE(owner.queryUnload(CloseReason::SystemShutdown, hooks));
    EXPECT_EQ(steps, (QStringList{"notes"})) << "a second close only releases";
}

// Two records with the same key "Sch 1/ 15" are filed into the personal schedule file; the second
// gets the key "Sch 1/ 15: 1", and both point back to their DATACLASS. firstCol is emptied by the
// move, the file is written and copied once into BackUp as .ba0, and the errands set gets two
// files.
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

// Going through the introduction again with the same name and days does not
// file the same birthday a second time; a different day is still filed.
TEST(Startup, TheSameIntroductionRecordsAreNotFiledTwice) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp"));
    // Builds a birthday on 1/day and an anniversary on 2/3, with the last two entries left empty,
    // as the introduction would.
    const auto introRecords = [](int day) {
        RecordCollection col;
        for (const OneData& r : makeIntroRecords(
                 {{{1, day, QStringLiteral("uさんの誕生日")}, {2, 3, QStringLiteral("記念日")}, {}, {}}}))
            col.add(std::make_shared<OneData>(r));
        return col;
    };
    RecordCollection first = introRecords(15);
    loadDataSets(userFolder(), first);
    gSchedules.Release();
    gErrands.Release();
    RecordCollection again = introRecords(15);
    // Release between loads makes each call read the files back from disk; the same records a
    // second time still give two entries.
    loadDataSets(userFolder(), again);
    EXPECT_EQ(gSchedules.colAllData.front()->ColData.count(), 2);
    gSchedules.Release();
    gErrands.Release();
    RecordCollection moved = introRecords(16);
    loadDataSets(userFolder(), moved);
    // Moving the birthday to 1/16 adds only that one record, giving three; the unchanged
    // anniversary is not filed again.
    EXPECT_EQ(gSchedules.colAllData.front()->ColData.count(), 3);
    gSchedules.Release();
    gErrands.Release();
}

// A stored user name becomes a folder: one that could lead out of the
// program folder (or break the path) is not used; the user is asked as on a
// first start and nothing is deleted.
TEST(Startup, AStoredUserNameThatIsNotPlainIsNotUsed) {
    const QString refused =
        QStringLiteral("保存されているユーザー名はフォルダ名として使えないため、使用しません。\r\n"
                       "ユーザー名を入力しなおしてください。");
    // The names tried lead out of the folder, hold a NUL character or start with a dash. Each is
    // refused with a box and replaced by the name the introduction stores.
    for (const QString& bad : {QStringLiteral("../escape"),
                               QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("-x")}) {
        SCOPED_TRACE(bad.toStdString());
        test::TestEnv env;
        saveDataSetting(QStringLiteral("UserName"), bad);
        bool asked = false;
        StartupHooks hooks;
        hooks.askUserName = [&] {
            asked = true;
            saveDataSetting(QStringLiteral("UserName"), QStringLiteral("hanako"));
            return true;
        };
        TrayOwner owner;
        EXPECT_EQ(owner.startUp(env.programFolder(), QString(), hooks), StartupResult::Running);
        EXPECT_TRUE(asked);
        EXPECT_EQ(gUserName, QStringLiteral("hanako"));
        EXPECT_EQ(env.box().texts().value(0), refused);
        // No folder is created outside the program folder.
        EXPECT_FALSE(QFileInfo::exists(env.programFolder() + QStringLiteral("../escape")));
        gSchedules.Release();
        gErrands.Release();

        // Refusing the introduction ends the program and leaves the stored name as it was.
        test::TestEnv again;
        saveDataSetting(QStringLiteral("UserName"), bad);
        StartupHooks quit;
        quit.askUserName = [] { return false; };
        TrayOwner other;
        EXPECT_EQ(other.startUp(again.programFolder(), QString(), quit), StartupResult::Ended);
        EXPECT_EQ(dataSetting(QStringLiteral("UserName")), bad);
        // Declining ends start-up with the bad name still stored and nothing but grp in the
        // program folder.
        EXPECT_EQ(QDir(again.programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("grp")});
    }
}

// A damaged settings file does not start the user over: the user name that
// could still be read finds its folder, so no introduction (and no second
// birthday record) comes up.
TEST(Startup, ADamagedSettingsFileKeepsTheUserWhoseNameCouldBeRead) {
    test::TestEnv env;
    QDir().mkpath(QFileInfo(env.settingsFile()).absolutePath());
    // The file is cut off inside the CalTop value, yet the UserName line before it is complete and
    // can still be read.
    const QByteArray cut = "Rupa settings 1\n\n[HKEY_CURRENT_USER\\Software\\Kelpo\\Rupa\\Data]\n"
                           "\"UserName\"=\"taro\"\n\"CalTop\"=\"12";
    {
        QFile f(env.settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cut);
    }
    // The user folder exists, so the read name is taken and the hook, which fails the test if
    // called, is never reached.
    QDir().mkpath(env.programFolder() + QStringLiteral("taro"));
    StartupHooks hooks;
    hooks.askUserName = [] {
        ADD_FAILURE() << "the introduction came up";
        return false;
    };
    TrayOwner owner;
    EXPECT_EQ(owner.startUp(env.programFolder(), QString(), hooks), StartupResult::Running);
    EXPECT_EQ(gUserName, QStringLiteral("taro"));
    ASSERT_EQ(env.box().texts().size(), 1);
    // One box names the kept copy, and the damaged file is saved byte for byte under its name with
    // ".broken" appended.
    EXPECT_TRUE(env.box().texts().first().contains(QStringLiteral("settings.reg.broken")));
    QFile kept(env.settingsFile() + QStringLiteral(".broken"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), cut);
    gSchedules.Release();
    gErrands.Release();
}

} // namespace
} // namespace rupa
