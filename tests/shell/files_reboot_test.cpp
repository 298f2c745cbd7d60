// The data-file manager in the running program: opened from the settings
// window, a merge and a divide, then "これで頼む" starts the data again and
// every record is there exactly once, in the new layout.
#include "app/globals.h"
#include "app/settings_store.h"
#include "platform/screen.h"
#include "settings/files_window.h"
#include "settings/settings_window.h"
#include "shell/shell.h"
#include "support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// Builds one record of 13 CR LF terminated lines: an empty line, the date key, the text, the end
// markers and fixed fields.
QByteArray record(const QByteArray& setDate, const QByteArray& naiyou) {
    QByteArray r;
    for (const QByteArray& line :
         {QByteArray(), setDate, naiyou, QByteArray("##EndNaiyou##hisnon"), QByteArray(),
          QByteArray("##EndMemo##hisnon"), QByteArray("8"), QByteArray("0"), QByteArray("0"), QByteArray(),
          QByteArray(), QByteArray(), QByteArray()})
        r += line + "\r\n";
    return r;
}

// Every record of the schedule set as "data type name|code|text", sorted.
QStringList scheduleRecords() {
    QStringList all;
    for (const auto& f : gSchedules.colAllData)
        for (const RecordPtr& r : f->ColData)
            all << f->SymbolName + QLatin1Char('|') + r->SetDate + QLatin1Char('|') + r->Naiyou;
    all.sort();
    return all;
}

TEST(FilesInTheProgram, MergeDivideConfirmAndTheDataStartsAgain) {
    test::TestEnv env;
    env.useUser(QStringLiteral("taro"));
    env.clock().set(QDateTime(QDate(2005, 6, 1), QTime(9, 0)));
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("taro"));
    saveDataSetting(QStringLiteral("CalView"), QStringLiteral("0"));
    const auto previousScreen =
        platform::setScreen(std::make_shared<platform::FixedScreen>(QRect(0, 0, 1280, 1024), 15));
    // Version header and two empty lines that start each data file.
    const QByteArray header("\"Ver2.15\"\r\n\r\n\r\n");
    env.writeFile(QStringLiteral("taro/Schedule.his"), header + record("Sch 1/ 1", "own") +
                                                           record("Sch 2001/ 3/ 31", "march") +
                                                           record("Sch 2001/ 4/ 1", "april"));
    // The shared file's only record has the same date key as one of the personal records.
    env.writeFile(QStringLiteral("Schedul2.his"), header + record("Sch 1/ 1", "shared"));
    {
        Shell tray;
        ASSERT_TRUE(tray.load(env.programFolder(), QString(), false));
        // The holiday records from class 3 are taken before any change and must all still be there
        // afterwards.
        const QStringList holidays = [] {
            QStringList h;
            for (const RecordPtr& r : gSchedules.OneClass(3)->ColData)
                h << QStringLiteral("国民の休日データ|") + r->SetDate + QLatin1Char('|') + r->Naiyou;
            return h;
        }();
        // Page 3 of the settings window holds the button that opens the file manager.
        tray.links().showSettings(3);
        QTest::mouseClick(frmSettei::instance()->cmdChangeFile[0], Qt::LeftButton);
        frmSetFiles* w = frmSetFiles::instance();
        ASSERT_NE(w, nullptr);

        // 共用 into 個人.
        w->lstFiles[0]->setCurrentRow(0);
        QTest::mouseClick(w->cmdKetugou, Qt::LeftButton);
        w->lstFiles[1]->setCurrentRow(1);
        QTest::mouseClick(w->cmdKetugou2, Qt::LeftButton);
        // March 2001 and before to a file of its own that stays referenced.
        w->lstFiles[0]->setCurrentRow(0);
        QTest::mouseClick(w->cmdDivideFile, Qt::LeftButton);
        // Chosen by item data: records before April 2001 go to the new file, so March moves and
        // April stays.
        w->cmbYear->setCurrentIndex(w->cmbYear->findData(2001));
        w->cmbMonth->setCurrentIndex(w->cmbMonth->findData(4));
        w->chkSchedule->setChecked(true);
        w->optHowDo[2]->setChecked(true);
        // Queued answers for the two inputs the divide asks for, in this order; 昔 becomes the new
        // set's name.
        env.box().inputNext(QStringLiteral("old"));
        env.box().inputNext(QStringLiteral("昔"));
        QTest::mouseClick(w->cmdKettei, Qt::LeftButton);
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        // Lets the closed window and the restarted data settle before the checks.
        QApplication::processEvents();

        EXPECT_EQ(frmSetFiles::instance(), nullptr);
        EXPECT_EQ(
            gSchedules.ContainSymbolName,
            (QStringList{QStringLiteral("個人"), QStringLiteral("国民の休日データ"), QStringLiteral("昔")}));
        QStringList expected = holidays;
        // The shared record keeps its text but its key gains ": 1", because 個人 already held a
        // record keyed Sch 1/ 1.
        expected << QStringLiteral("個人|Sch 1/ 1|own") << QStringLiteral("個人|Sch 1/ 1: 1|shared")
                 << QStringLiteral("個人|Sch 2001/ 4/ 1|april") << QStringLiteral("昔|Sch 2001/ 3/ 31|march");
        expected.sort();
        EXPECT_EQ(scheduleRecords(), expected);
        // Looked up by key, the March record is no longer in class 1.
        EXPECT_FALSE(gSchedules.OneClass(1)->ColData.item(QStringLiteral("Sch 2001/ 3/ 31")));
    }
    platform::setScreen(previousScreen);
}

} // namespace
} // namespace rupa
