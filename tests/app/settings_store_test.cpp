#include "app/settings_store.h"

#include "app/form_position.h"
#include "app/globals.h"
#include "app/user_snapshot.h"
#include "platform/settings_backend.h"
#include "support/test_env.h"

#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rupa {
namespace {

TEST(SettingsStore, GetSaveDeleteAndListInCreationOrder) {
    test::TestEnv env;
    EXPECT_EQ(dataSetting(QStringLiteral("Name"), QStringLiteral("ピコラミナ")),
              QStringLiteral("ピコラミナ"));
    saveDataSetting(QStringLiteral("Name"), QStringLiteral("テスト"));
    saveDataSetting(QStringLiteral("CalView"), QStringLiteral("1"));
    saveDataSetting(QStringLiteral("Name"), QStringLiteral("秘書"));
    EXPECT_EQ(GetAllSettings(kAppKey, kSectionData), (SettingPairs{{"Name", "秘書"}, {"CalView", "1"}}));
    EXPECT_TRUE(DeleteSetting(kAppKey, kSectionData, QStringLiteral("Name")));
    EXPECT_EQ(dataSetting(QStringLiteral("Name")), QString());
    EXPECT_TRUE(GetAllSettings(kAppKey, QStringLiteral("Nothing")).isEmpty());

    SaveSetting(kUtilityAppKey, kUtilitySection, QStringLiteral("UseBackUp"), QStringLiteral("1"));
    EXPECT_EQ(GetSetting(kUtilityAppKey, kUtilitySection, QStringLiteral("usebackup")), QStringLiteral("1"));
    // The sections of one application key never mix with another's.
    EXPECT_EQ(GetSetting(kAppKey, kUtilitySection, QStringLiteral("UseBackUp"), QStringLiteral("x")),
              QStringLiteral("x"));
}

TEST(SettingsStore, SurvivesAReloadFromItsFile) {
    test::TestEnv env;
    const QString tricky = QStringLiteral("a \"quoted\" \\ back\r\nslash\t");
    saveDataSetting(QStringLiteral("Odd"), tricky);
    platform::SettingsBackend fresh(env.settingsFile());
    EXPECT_EQ(fresh.value(platform::kCurrentUserRoot, QStringLiteral("Software\\Kelpo\\Rupa\\Data"),
                          QStringLiteral("Odd")),
              tricky);
}

TEST(SettingsStore, ReadRegistryValueFallsBackToTheDefault) {
    test::TestEnv env;
    EXPECT_EQ(ReadRegistryValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("Control Panel\\Desktop"),
                                QStringLiteral("Wallpaper"), QStringLiteral("(なし)")),
              QStringLiteral("(なし)"));
    env.settings().setValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("Control Panel\\Desktop"),
                            QStringLiteral("Wallpaper"), QStringLiteral("/pics/a.bmp"));
    EXPECT_EQ(ReadRegistryValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("control panel\\desktop"),
                                QStringLiteral("Wallpaper"), QStringLiteral("(なし)")),
              QStringLiteral("/pics/a.bmp"));
}

TEST(SettingsStore, SnapshotRoundTripKeepsCommasAndBlanks) {
    test::TestEnv env;
    env.useUser(QStringLiteral("hanako"));
    saveDataSetting(QStringLiteral("Name"), QStringLiteral("テスト"));
    saveDataSetting(QStringLiteral("CalView"), QStringLiteral("1"));
    saveDataSetting(QStringLiteral("Tuika 0"), QStringLiteral("  a, b ,c"));
    ASSERT_TRUE(SaveUserSnapshot());
    EXPECT_EQ(env.readFile(QStringLiteral("hanako/rupa.dat")),
              test::cp932("Name\r\nテスト\r\nCalView\r\n1\r\nTuika 0\r\n  a, b ,c\r\n"));

    DeleteSection(kAppKey, kSectionData);
    ASSERT_TRUE(RestoreUserSnapshot(gProgramFolder + QStringLiteral("hanako/rupa.dat")));
    EXPECT_EQ(GetAllSettings(kAppKey, kSectionData),
              (SettingPairs{{"Name", "テスト"}, {"CalView", "1"}, {"Tuika 0", "  a, b ,c"}}));
}

TEST(SettingsStore, SnapshotCreatesAMissingUserFolderOrSaysItCannot) {
    test::TestEnv env;
    env.useUser(QStringLiteral("newcomer"), false);
    EXPECT_TRUE(SaveUserSnapshot());
    EXPECT_TRUE(QFile::exists(gProgramFolder + QStringLiteral("newcomer/rupa.dat")));

    env.writeFile(QStringLiteral("blocker"), "a file where the folder should be");
    env.useUser(QStringLiteral("blocker/inner"), false);
    EXPECT_FALSE(SaveUserSnapshot());
    EXPECT_EQ(env.box().texts(), QStringList{QStringLiteral("ユーザーフォルダが切れません。")});
}

TEST(SettingsStore, FormPositionsAreSingleTextUnderTheWindowName) {
    test::TestEnv env;
    EXPECT_EQ(loadFormPosition(QStringLiteral("frmExp"), 300, 450), QPointF(450, 300));
    saveFormPosition(QStringLiteral("frmExp"), 1234.5, 60);
    EXPECT_EQ(dataSetting(QStringLiteral("frmExpTop")), QStringLiteral("1234.5"));
    EXPECT_EQ(dataSetting(QStringLiteral("frmExpLeft")), QStringLiteral("60"));
    EXPECT_EQ(loadFormPosition(QStringLiteral("frmExp"), 0, 0), QPointF(60, 1234.5));
}

// A writer killed at any moment leaves a settings file that reads whole: the
// old values or the new ones, never a torn mix.
TEST(SettingsStore, SurvivesAKillDuringAWrite) {
    test::TestEnv env;
    const QString file = env.settingsFile();
    {
        platform::SettingsBackend seed(file);
        for (int i = 0; i < 200; ++i)
            seed.setValue(platform::kCurrentUserRoot, QStringLiteral("Software\\K\\S"),
                          QStringLiteral("k%1").arg(i), QStringLiteral("0"));
    }
    for (int round = 0; round < 5; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::SettingsBackend writer(file);
            for (int n = 1;; ++n) {
                platform::SettingsBackend::Batch batch(writer);
                for (int i = 0; i < 200; ++i)
                    writer.setValue(platform::kCurrentUserRoot, QStringLiteral("Software\\K\\S"),
                                    QStringLiteral("k%1").arg(i), QString::number(n));
            }
        }
        usleep(20000 + round * 7000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        platform::SettingsBackend reader(file);
        const auto values = reader.values(platform::kCurrentUserRoot, QStringLiteral("Software\\K\\S"));
        ASSERT_EQ(values.size(), 200);
        for (const auto& v : values)
            EXPECT_EQ(v.second, values.first().second) << "a torn write";
    }
}

} // namespace
} // namespace rupa

#include "app/form_position_window.h"
#include "platform/screen.h"

#include <QWidget>

namespace rupa {
namespace {

TEST(SettingsStore, WindowsKeepTheirPlaceInTwips) {
    test::TestEnv env;
    auto previous = platform::setScreen(std::make_shared<platform::FixedScreen>(QRect(0, 0, 1280, 800), 15));
    QWidget w;
    w.setObjectName(QStringLiteral("frmExp"));
    w.move(100, 40);
    SaveFormPosition(w);
    EXPECT_EQ(dataSetting(QStringLiteral("frmExpLeft")), QStringLiteral("1500"));
    EXPECT_EQ(dataSetting(QStringLiteral("frmExpTop")), QStringLiteral("600"));
    saveDataSetting(QStringLiteral("frmExpLeft"), QStringLiteral("3000"));
    LoadFormPosition(w);
    EXPECT_EQ(w.pos(), QPoint(200, 40));
    platform::setScreen(previous);
}

} // namespace
} // namespace rupa
