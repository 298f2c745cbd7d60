/*
 * Checks how the tray menu starts add-on programs and shows its items. startAddOn accepts only an
 * executable file lying directly in the program folder, and reports every other tag with one
 * message. The menu's items follow which SecretaryLinks are set and what the stored settings say.
 * unpostAllErrands clears the posted part of each errand and rewrites the attribute file straight
 * away. Each test builds its own TestEnv and puts back the globals it changes.
 */
#include "secretary/tray_menu.h"

#include "app/globals.h"
#include "app/settings_store.h"
#include "data/data_set.h"
#include "data/youken_attr.h"
#include "secretary/secretary_links.h"
#include "secretary/tray_owner.h"
#include "support/test_env.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// Builds the expected refusal text, naming the tag once and gProgramFolder twice, with CRLF
// breaks; it must match the shown text exactly.
QString missingMessage(const QString& tag) {
    return tag + QStringLiteral(".exe がルルモのフォルダ\r\n") + gProgramFolder +
           QStringLiteral("\r\nにありません。\r\n") + gProgramFolder +
           QStringLiteral("\r\nに移動してください。");
}

// A missing name, a plain text file, a relative path leading out, an absolute path and ".." all
// give the same refusal. The retired add-on is refused separately, with one critical box.
TEST(AddOns, MissingRefusedAndOutsideProgramsAreNotStarted) {
    test::TestEnv env;
    env.writeFile(QStringLiteral("notes.txt"), QByteArray("not a program"));
    for (const QString& tag :
         {QStringLiteral("Kakeibo"), QStringLiteral("notes.txt"), QStringLiteral("../bin/sh"),
          QStringLiteral("/bin/sh"), QStringLiteral("..")}) {
        env.box().shown.clear();
        EXPECT_FALSE(startAddOn(tag)) << tag.toStdString();
        EXPECT_EQ(env.box().texts(), QStringList{missingMessage(tag)}) << tag.toStdString();
    }
    env.box().shown.clear();
    EXPECT_FALSE(startAddOn(kRetiredAddOn));
    ASSERT_EQ(env.box().shown.size(), 1);
    EXPECT_EQ(env.box().shown[0].request.icon, platform::MsgIcon::Critical);
}

TEST(AddOns, AProgramInTheProgramFolderStarts) {
    test::TestEnv env;
    const QString marker = env.programFolder() + QStringLiteral("started");
    // The script touches a relative file, so the marker appears in the program folder only if the
    // add-on runs with that folder as its working directory.
    env.writeFile(QStringLiteral("Kakeibo"), QByteArray("#!/bin/sh\ntouch started\n"));
    QFile::setPermissions(env.programFolder() + QStringLiteral("Kakeibo"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(startAddOn(QStringLiteral("Kakeibo")));
    EXPECT_TRUE(env.box().texts().isEmpty());
    // The process runs on its own, so the marker is polled for up to 250 × 20 ms, which is five
    // seconds.
    for (int i = 0; i < 250 && !QFile::exists(marker); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marker)) << "started in the program folder";
}

// Only showCalendar and EXPDENGON are set, so the calendar item is visible and is the default,
// while items whose links are missing stay hidden. "Tuika 1" and "TuikaName 1" fill slot 1 with
// its label and program tag; slot 0 has no settings and stays hidden.
TEST(TrayMenu, ItemsFollowTheWindowsThatExistAndTheSettings) {
    test::TestEnv env;
    saveDataSetting(QStringLiteral("Tuika 1"), QStringLiteral("家計簿"));
    saveDataSetting(QStringLiteral("TuikaName 1"), QStringLiteral("Kakeibo"));
    TrayMenu menu;
    SecretaryLinks links;
    links.showCalendar = []() -> QWidget* { return nullptr; };
    links.EXPDENGON = [] {};
    menu.refresh(links);
    menu.loadAddOns();
    EXPECT_TRUE(menu.mnuDCal->isVisible());
    EXPECT_FALSE(menu.mnuItiran->isVisible());
    EXPECT_FALSE(menu.mnuSelectHisyo->isVisible());
    EXPECT_TRUE(menu.mnuAllYoukenBackTofrmExp->isVisible());
    EXPECT_FALSE(menu.mnuDYouken->isVisible());
    EXPECT_FALSE(menu.mnuDD->menuAction()->isVisible());
    EXPECT_TRUE(menu.mnuDEnd->isVisible());
    EXPECT_EQ(menu.mnuDEnd->text(), QStringLiteral("終了"));
    EXPECT_EQ(menu.defaultAction(), menu.mnuDCal);
    EXPECT_FALSE(menu.mnuTuika[0]->isVisible());
    EXPECT_TRUE(menu.mnuTuika[1]->isVisible());
    EXPECT_EQ(menu.mnuTuika[1]->data().toString(), QStringLiteral("Kakeibo"));
    EXPECT_TRUE(menu.mnuTuikaMother->menuAction()->isVisible());
    EXPECT_TRUE(menu.mnuTuikaDummy->isVisible());

    // With gUseItiran on and showItiran set, the list item becomes the default; the global is
    // reset afterwards.
    gUseItiran = true;
    links.showItiran = []() -> QWidget* { return nullptr; };
    menu.refresh(links);
    EXPECT_EQ(menu.defaultAction(), menu.mnuItiran);
    gUseItiran = false;
}

TEST(TrayMenu, AllErrandsGoBackIntoTheMemo) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    gErrands.SETUP({QStringLiteral("個人")}, {QStringLiteral("Personal.you")}, {env.programFolder() + "u/"},
                   kTypeErrands);
    DATACLASS& file = *gErrands.colAllData.front();
    auto posted = std::make_shared<OneData>();
    // Characters 24 to 29 of Kakutyou hold the posted part here. Unposting writes zeros over
    // exactly these six and leaves the rest; a four-character value is too short and stays as it
    // is.
    posted->Kakutyou =
        QString(24, QLatin1Char('1')) + QStringLiteral("123456") + QString(36, QLatin1Char('2'));
    auto shortOne = std::make_shared<OneData>();
    shortOne->Kakutyou = QStringLiteral("0000");
    file.ColData.add(posted, QStringLiteral("a"));
    file.ColData.add(shortOne, QStringLiteral("b"));
    ASSERT_TRUE(WriteYoukenAttr(file.Filename, file.ColData));
    const QString attrFile = youkenAttrPath(file.Filename);
    const QByteArray whilePosted = env.readFile(attrFile.mid(env.programFolder().size()));
    unpostAllErrands(gErrands);
    // The attribute file follows at once: a restart does not post the notes again.
    const QByteArray afterwards = env.readFile(attrFile.mid(env.programFolder().size()));
    // The bytes change at once, and writing the attribute file again gives the same bytes, so the
    // file already matched the records in memory.
    EXPECT_NE(afterwards, whilePosted);
    ASSERT_TRUE(WriteYoukenAttr(file.Filename, file.ColData));
    EXPECT_EQ(env.readFile(attrFile.mid(env.programFolder().size())), afterwards);
    EXPECT_EQ(posted->Kakutyou,
              QString(24, QLatin1Char('1')) + QStringLiteral("000000") + QString(36, QLatin1Char('2')));
    EXPECT_EQ(shortOne->Kakutyou, QStringLiteral("0000"));
    // Release empties the global errands set for later tests.
    gErrands.Release();
}

} // namespace
} // namespace rupa
