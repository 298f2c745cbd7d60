/*
 * Checks the settings window's logic without widgets. loadSettingsForm turns stored keys into
 * control states, styles and texts, and saveCalendarPage, saveMemoPage and saveOtherPage write
 * them back to the user's data settings, the ini file or the utility key. Most tests first plant
 * values with saveDataSetting, then load the form to see which entry the window would show, or
 * save edited states and read the exact stored text. The last two tests cover the backup and
 * restore report texts and how a typed restore generation is read.
 */
#include "settings/settings_logic.h"

#include "app/globals.h"
#include "app/ini_file.h"
#include "app/settings_store.h"
#include "support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>

namespace rupa {
namespace {

using namespace settei;

struct SettingsLogic : ::testing::Test {
    test::TestEnv env;
    SettingsLogic() { env.useUser(QStringLiteral("u")); }
    // A key counts as stored only when reading it with the default "\x01" returns something else,
    // since an absent key yields that default.
    static bool hasData(const QString& key) {
        return dataSetting(key, QStringLiteral("\x01")) != QStringLiteral("\x01");
    }
};

TEST_F(SettingsLogic, AnEmptyStoreShowsTheDefaults) {
    const SettingsForm f = loadSettingsForm();
    // Control keys keep their array index in the name, as "cmbColor(0)". Each pair is the state
    // the window shows on an empty store.
    const QList<QPair<QString, int>> expected{{"chkBold", 1},
                                              {"chkUseBackGrp", 1},
                                              {"chkIikiri", 0},
                                              {"chkAdvancedExp", 0},
                                              {"cmbAutoErase", 0},
                                              {"cmbColor(0)", 1}, // Sunday red
                                              {"cmbColor(3)", 0},
                                              {"cmbColor(6)", 2},
                                              {"cmbColor(7)", 0}, // Saturday blue
                                              {"cmbName(0)", 0},
                                              {"cmbFurikae", 1},
                                              {"cmbCenter", 1},
                                              {"cmbAutoClose", 0},
                                              {"cmbKidouHyouji", 1},
                                              {"chkSyaberi", 1},
                                              {"chkUseToolTip", 1},
                                              {"chkUseItiran", 0},
                                              {"optBackUp", 0},
                                              {"chkKokokara", 0},
                                              {"chkUseToolTipInItiran", 1},
                                              {"chkDefIMEOn", 0},
                                              {"cmbfrmItiran_MinimumFontSize", 3}};
    for (const auto& [control, state] : expected)
        EXPECT_EQ(f.value(control), state) << control.toStdString();
    // Styles 0 and 1 both default to colour 0x40. The backPicture default is built from
    // gProgramFolder.
    EXPECT_EQ(f.styles[0].color, 0x40);
    EXPECT_EQ(f.styles[1].color, 0x40) << "visible on the memo's white, as the memo reads it";
    EXPECT_EQ(f.styles[0].fontName, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(f.styles[3].fontSize, 9);
    EXPECT_EQ(f.styles[4].fontSize, 18);
    EXPECT_EQ(f.backColor, 0xFFFFFF);
    EXPECT_EQ(f.hasamu[0], QStringLiteral("----"));
    EXPECT_EQ(f.hasamu[1], QStringLiteral("---------------------"));
    EXPECT_EQ(f.backPicture, gProgramFolder + QStringLiteral("grp/back.bmp"));
    EXPECT_FALSE(QFile::exists(gIniPath)) << "opening the window writes nothing";
}

// Each control's state, the text it is stored as, and the state that text shows again.
struct StoredCase {
    const char* control;
    int state;
    const char* key;
    const char* stored;
};

TEST_F(SettingsLogic, StatesAreStoredInTheirFormsAndReadBack) {
    // Stored forms differ from key to key. Index 3 of cmbAutoClose is stored as 180000. The
    // font-size list is stored as its index plus one (0 becomes 1, 8 becomes 9). Some check boxes
    // store True/False and others 1/0, and cmbColor(9) is stored under lblCalColor2.
    const StoredCase cases[] = {
        {"cmbAutoClose", 3, "HowLongShowCal", "180000"},
        {"cmbfrmItiran_MinimumFontSize", 0, "frmItiran_MinimumFontSize", "1"},
        {"cmbfrmItiran_MinimumFontSize", 8, "frmItiran_MinimumFontSize", "9"},
        {"chkSyaberi", 0, "Serifu", "False"},
        {"chkUseItiran", 1, "UseItiran", "True"},
        {"chkKokokara", 1, "UseKokokara", "1"},
        {"chkUseToolTipInItiran", 0, "UseToolTipInItiran", "0"},
        {"cmbColor(6)", 5, "WeekColor6", "5"},
        {"cmbColor(9)", 7, "lblCalColor2", "7"},
        {"cmbCenter", 2, "lblDayAlignment", "2"},
    };
    // Each case starts from a fresh form and saves both pages, so the key is written wherever it
    // lives. Reloading must then show the same state again.
    for (const StoredCase& c : cases) {
        SettingsForm f = loadSettingsForm();
        f.state[c.control] = c.state;
        saveCalendarPage(f);
        saveOtherPage(f, false);
        EXPECT_EQ(dataSetting(c.key), QString::fromUtf8(c.stored)) << c.control;
        EXPECT_EQ(loadSettingsForm().value(c.control), c.state) << c.control;
    }
}

TEST_F(SettingsLogic, ImeChoiceGoesToTheIniFileAndBackUpChoiceToTheUtilityKey) {
    SettingsForm f = loadSettingsForm();
    f.state["chkDefIMEOn"] = 1;
    f.state["optBackUp"] = 2;
    saveOtherPage(f, false);
    // The IME choice goes to the Setting section of the ini file as "True". The backup choice goes
    // to the utility key as "2". Loading reads both back into their controls.
    EXPECT_EQ(readIni(gIniPath, QStringLiteral("Setting"), QStringLiteral("DefIMEOn")).value,
              QStringLiteral("True"));
    EXPECT_EQ(GetSetting(kUtilityAppKey, kUtilitySection, QStringLiteral("UseBackUp")), QStringLiteral("2"));
    // DefIMEOn must not also appear among the data settings.
    EXPECT_FALSE(hasData(QStringLiteral("DefIMEOn")));
    const SettingsForm back = loadSettingsForm();
    EXPECT_EQ(back.value("chkDefIMEOn"), 1);
    EXPECT_EQ(back.value("optBackUp"), 2);
}

TEST_F(SettingsLogic, OddStoredValuesShowSensibleEntries) {
    // Weekday colours above 7 (or below 0) are the day's usual colour; other lists fall back to their
    // default.
    saveDataSetting(QStringLiteral("WeekColor0"), QStringLiteral("9"));
    saveDataSetting(QStringLiteral("WeekColor6"), QStringLiteral("-1"));
    saveDataSetting(QStringLiteral("WeekColor2"), QStringLiteral("12"));
    saveDataSetting(QStringLiteral("HowLongShowCal"), QStringLiteral("900000"));
    saveDataSetting(QStringLiteral("lblDayAlignment"), QStringLiteral("7"));
    saveDataSetting(QStringLiteral("frmItiran_MinimumFontSize"), QStringLiteral("0"));
    const SettingsForm f = loadSettingsForm();
    // WeekColor0 of 9 and WeekColor6 of -1 show 1 and 2, their defaults, and WeekColor2 of 12
    // shows 0. 900000 matches no cmbAutoClose entry, alignment 7 matches no cmbCenter entry, and a
    // stored font size of 0 would be index -1, so each of these shows its default.
    EXPECT_EQ(f.value("cmbColor(0)"), 1);
    EXPECT_EQ(f.value("cmbColor(6)"), 2);
    EXPECT_EQ(f.value("cmbColor(2)"), 0);
    EXPECT_EQ(f.value("cmbAutoClose"), 0);
    EXPECT_EQ(f.value("cmbCenter"), 1);
    EXPECT_EQ(f.value("cmbfrmItiran_MinimumFontSize"), 3);
}

// Index 0 stores Gengou 0 and Izumo False, index 1 stores Gengou 1 and Izumo False, and index 2
// stores Gengou 1 and Izumo True. Each stored pair loads back as the same index.
TEST_F(SettingsLogic, EraChoicesStoreGengouAndIzumo) {
    const struct {
        int index;
        const char* gengou;
        const char* izumo;
    } cases[] = {{0, "0", "False"}, {1, "1", "False"}, {2, "1", "True"}};
    for (const auto& c : cases) {
        SettingsForm f = loadSettingsForm();
        f.state["cmbName(0)"] = c.index;
        saveCalendarPage(f);
        EXPECT_EQ(dataSetting(QStringLiteral("Gengou")), QString::fromUtf8(c.gengou)) << c.index;
        EXPECT_EQ(dataSetting(QStringLiteral("Izumo")), QString::fromUtf8(c.izumo)) << c.index;
        EXPECT_EQ(loadSettingsForm().value("cmbName(0)"), c.index);
    }
    // Izumo alone does not make the calendar show eras.
    saveDataSetting(QStringLiteral("Gengou"), QStringLiteral("0"));
    saveDataSetting(QStringLiteral("Izumo"), QStringLiteral("True"));
    EXPECT_EQ(loadSettingsForm().value("cmbName(0)"), 0);
}

TEST_F(SettingsLogic, DetailStylesAreWrittenOnlyWithDetailedSettingOn) {
    SettingsForm f = loadSettingsForm();
    // With chkAdvancedExp off, only the base style's Fore is written, as the decimal text of
    // 0x123456, and AdvancedExp is saved as 0. Styles 1 to 4 and both hasamu texts are not written
    // at all.
    f.styles[0].color = 0x123456;
    f.styles[2].color = 0x0000FF;
    f.styles[4].bold = true;
    f.hasamu[0] = QStringLiteral("<<");
    saveMemoPage(f);
    EXPECT_EQ(dataSetting(QStringLiteral("Fore")), QString::number(0x123456));
    EXPECT_EQ(dataSetting(QStringLiteral("AdvancedExp")), QStringLiteral("0"));
    for (int n = 1; n <= 4; ++n)
        for (const char* word : {"Fore ", "FontName ", "FontSize ", "FontBold ", "FontItalic "})
            EXPECT_FALSE(hasData(QString::fromUtf8(word) + QString::number(n))) << word << n;
    EXPECT_FALSE(hasData(QStringLiteral("txtHasamu 0")));
    EXPECT_FALSE(hasData(QStringLiteral("txtHasamu 1")));

    // Turning the setting on writes every style, including untouched defaults such as FontSize 4 =
    // 18 and FontName 1. The edited colour 0x0000FF is stored as 255, and reloading returns all
    // styles as edited.
    f.state["chkAdvancedExp"] = 1;
    saveMemoPage(f);
    EXPECT_EQ(dataSetting(QStringLiteral("Fore 2")), QStringLiteral("255"));
    EXPECT_EQ(dataSetting(QStringLiteral("FontBold 4")), QStringLiteral("True"));
    EXPECT_EQ(dataSetting(QStringLiteral("FontSize 4")), QStringLiteral("18"));
    EXPECT_EQ(dataSetting(QStringLiteral("FontName 1")), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(dataSetting(QStringLiteral("txtHasamu 0")), QStringLiteral("<<"));
    EXPECT_EQ(loadSettingsForm().styles, f.styles);
}

TEST_F(SettingsLogic, ReviveBringsTheSwitchedOffExplanationsBack) {
    // With revive false, the switched-off ToumeiDialog stays 0 and ToumeiDialogKousin is not
    // created. With revive true, all three ToumeiDialog keys become 1 and NoUseQuick becomes 0.
    saveDataSetting(QStringLiteral("ToumeiDialog"), QStringLiteral("0"));
    saveDataSetting(QStringLiteral("NoUseQuick"), QStringLiteral("1"));
    saveOtherPage(loadSettingsForm(), false);
    EXPECT_EQ(dataSetting(QStringLiteral("ToumeiDialog")), QStringLiteral("0"));
    EXPECT_FALSE(hasData(QStringLiteral("ToumeiDialogKousin")));
    saveOtherPage(loadSettingsForm(), true);
    for (const char* key : {"ToumeiDialog", "ToumeiDialogEveryDay", "ToumeiDialogKousin"})
        EXPECT_EQ(dataSetting(QString::fromUtf8(key)), QStringLiteral("1")) << key;
    EXPECT_EQ(dataSetting(QStringLiteral("NoUseQuick")), QStringLiteral("0"));
}

TEST(SettingsReports, BackupAndRestoreTellHowManyFilesSucceeded) {
    // A count that falls short shows both numbers and a line saying the rest failed. Only a full
    // count gives the short message.
    EXPECT_EQ(backUpReport(5, 3),
              QStringLiteral("5個 のデータ中\r\n3個 バックアップを取りました。\r\n"
                             "後のファイルは何らかの理由で今はバックアップがとれませんでした。"));
    EXPECT_EQ(backUpReport(5, 5), QStringLiteral("バックアップを取りました"));
    EXPECT_EQ(reBuildReport(4, 0), QStringLiteral("4個 のデータ中\r\n0個 書き戻しました。\r\n"
                                                  "後のファイルは何らかの理由で今は書き戻せませんでした。"));
    EXPECT_EQ(reBuildReport(4, 4), QStringLiteral("バックアップを書き戻しました。"));
}

TEST(SettingsReports, RestoreAnswersAreOneGenerationOrNothing) {
    // After trimming spaces, only a single half-width digit 0 to 9 counts as a generation. No
    // answer, an empty answer or a blank answer cancels. Anything else, including 10, -1, 1.5 or a
    // full-width digit, asks again, and the generation stays 0 for every outcome except
    // Generation.
    const struct {
        std::optional<QString> answer;
        RestoreAnswer::Kind kind;
        int generation;
    } cases[] = {
        {std::nullopt, RestoreAnswer::Cancel, 0},
        {QString(), RestoreAnswer::Cancel, 0},
        {QStringLiteral("  "), RestoreAnswer::Cancel, 0},
        {QStringLiteral("0"), RestoreAnswer::Generation, 0},
        {QStringLiteral(" 9 "), RestoreAnswer::Generation, 9},
        {QStringLiteral("10"), RestoreAnswer::AskAgain, 0},
        {QStringLiteral("a"), RestoreAnswer::AskAgain, 0},
        {QStringLiteral("-1"), RestoreAnswer::AskAgain, 0},
        {QStringLiteral("1.5"), RestoreAnswer::AskAgain, 0},
        {QStringLiteral("３"), RestoreAnswer::AskAgain, 0},
    };
    for (const auto& c : cases) {
        const RestoreAnswer r = readRestoreAnswer(c.answer);
        EXPECT_EQ(r.kind, c.kind) << c.answer.value_or(QStringLiteral("(cancel)")).toStdString();
        EXPECT_EQ(r.generation, c.generation);
    }
}

} // namespace
} // namespace rupa
