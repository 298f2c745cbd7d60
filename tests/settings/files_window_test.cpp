// The data-file manager driven as a user drives it: add a file, merge two,
// divide one, move one, reorder, confirm; then the bytes on disk.
#include "settings/files_window.h"

#include "app/globals.h"
#include "settings/folder_picker.h"
#include "support/test_env.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace rupa {
namespace {

using platform::MsgResult;

// Every data file in these tests starts with this header, and a freshly added file holds exactly
// this and nothing more.
const QByteArray kHeader("\"Ver2.15\"\r\n\r\n\r\n");

// Builds one record as 13 CRLF-terminated lines: a blank line, the SetDate and Naiyou texts, then
// fixed markers and fields. Expected file contents are concatenations of these records, and they
// are compared with the disk byte for byte, so this layout must match what the manager writes.
QByteArray record(const QByteArray& setDate, const QByteArray& naiyou) {
    QByteArray r;
    for (const QByteArray& line :
         {QByteArray(), setDate, naiyou, QByteArray("##EndNaiyou##hisnon"), QByteArray(),
          QByteArray("##EndMemo##hisnon"), QByteArray("8"), QByteArray("0"), QByteArray("0"), QByteArray(),
          QByteArray(), QByteArray(), QByteArray()})
        r += line + "\r\n";
    return r;
}

// Refuses to click a hidden or disabled widget, so a step can't silently do nothing. The click
// lands 6 pixels from the left edge at half height. A failed ASSERT here returns only from this
// helper, and the calling test goes on.
void click(QWidget* w) {
    ASSERT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

// Clicks the centre of the row inside the viewport as a user would, then asserts that the click
// made that row current.
void clickRow(QListWidget* list, int row) {
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(list->currentRow(), row);
}

// Exactly one entry must match. Return opens it in the folder list, so ".." climbs one level and a
// folder name descends into that folder.
void openRow(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.first());
    QTest::keyClick(list, Qt::Key_Return);
}

// Counts reboots through the hook instead of restarting. The clock is fixed at 2005-06-01 09:00.
struct FilesWindow : ::testing::Test {
    test::TestEnv env;
    int reboots = 0;

    FilesWindow() {
        env.useUser(QStringLiteral("u"));
        env.clock().set(QDateTime(QDate(2005, 6, 1), QTime(9, 0)));
        QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp"));
        QDir().mkpath(env.programFolder() + QStringLiteral("elsewhere"));
        // The user's own file holds a yearless 1/ 1 record, one dated before April 2001 and one
        // dated on it, so the divide step below has something on each side of its cut-off. The
        // shared Schedul2.his and the holiday file NatKyu.his sit in the program folder itself.
        env.writeFile(QStringLiteral("u/Schedule.his"), kHeader + record("Sch 1/ 1", "own new year") +
                                                            record("Sch 2001/ 3/ 31", "march") +
                                                            record("Sch 2001/ 4/ 1", "april"));
        env.writeFile(QStringLiteral("Schedul2.his"),
                      kHeader + record("Sch 1/ 1", "shared new year") + record("Sch 5/ 5", "shared may"));
        env.writeFile(QStringLiteral("NatKyu.his"), kHeader + record("Sch 1/ 1", "holiday"));
        const FileList l = defaultScheduleList();
        gSchedules.SETUP(l.symbolNames, l.fileNames, l.locates, kTypeSchedules);
        gSchedules.Load();
        filesWindowHooks().reboot = [this] { ++reboots; };
    }
    // Deletes the singleton window and flushes pending events before the hooks are reset and the
    // schedule set is released, so the next test starts without a window or a hook that still
    // points at this fixture.
    ~FilesWindow() override {
        delete frmSetFiles::instance();
        QApplication::processEvents();
        filesWindowHooks() = FilesWindowHooks{};
        gSchedules.Release();
    }
    QString prog() const { return env.programFolder(); }
};

TEST_F(FilesWindow, AddMergeDivideMoveReorderAndConfirm) {
    frmSetFiles* w = frmSetFiles::SETUP(gSchedules);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal) << "every other window waits";
    EXPECT_EQ(w->lstFiles[0]->item(0)->text(), QStringLiteral("個人     3件"));
    EXPECT_EQ(w->lblProp[0]->text(), prog() + QStringLiteral("u/Schedule.his"));
    w->close();
    EXPECT_TRUE(w->isVisible()) << "the close box does not close it";

    // A new file.
    click(w->cmdMakeNewDataFile);
    EXPECT_FALSE(w->cmdOK->isEnabled());
    // Four answers are queued for the input prompts: a file name with a forbidden character, a
    // usable file name, a type name that 共用 already uses, and a new type name. The two messages
    // checked below show that the first and third answers were refused and asked again.
    env.box().inputNext(QStringLiteral("a.b"));
    env.box().inputNext(QStringLiteral("data1"));
    env.box().inputNext(QStringLiteral("共用")); // taken
    env.box().inputNext(QStringLiteral("クラブ"));
    click(w->cmdKetteiAdd);
    EXPECT_EQ(env.box().texts(), (QStringList{setfiles::kBadFileNameChars, setfiles::kTypeNameTaken}));
    // The new file is created at once and holds only the header.
    EXPECT_EQ(env.readFile(QStringLiteral("u/data1.his")), kHeader);
    ASSERT_EQ(w->lstFiles[0]->count(), 4);
    EXPECT_TRUE(w->cmdOK->isEnabled());

    // 共用 merged into 個人, its file deleted afterwards.
    clickRow(w->lstFiles[0], 0);
    click(w->cmdKetugou);
    clickRow(w->lstFiles[1], 1);
    click(w->chkDelFileAfterConvine);
    click(w->cmdKetugou2);
    // The shared records are appended after the user's own. The shared "Sch 1/ 1" record is
    // written as "Sch 1/ 1: 1", beside the user's record on the same day.
    EXPECT_EQ(env.readFile(QStringLiteral("u/Schedule.his")),
              kHeader + record("Sch 1/ 1", "own new year") + record("Sch 2001/ 3/ 31", "march") +
                  record("Sch 2001/ 4/ 1", "april") + record("Sch 1/ 1: 1", "shared new year") +
                  record("Sch 5/ 5", "shared may"));
    EXPECT_FALSE(QFile::exists(prog() + QStringLiteral("Schedul2.his")));
    // Four entries minus the merged 共用 leaves three.
    ASSERT_EQ(w->lstFiles[0]->count(), 3);

    // One-time schedules before April 2001 go to a new file that stays referenced.
    clickRow(w->lstFiles[0], 0);
    click(w->cmdDivideFile);
    // Year 2001 and month 4 set the cut-off. optHowDo[2] picks moving the older records into a new
    // file, as the comment above says.
    w->cmbYear->setCurrentIndex(w->cmbYear->findData(2001));
    w->cmbMonth->setCurrentIndex(w->cmbMonth->findData(4));
    click(w->chkSchedule);
    click(w->optHowDo[2]);
    env.box().inputNext(QStringLiteral("old"));
    // The first answer names the file "old". The cancelled type-name prompt is refused with
    // kNoCancel and asked again, and 昔 is then accepted.
    env.box().inputNext(std::nullopt); // cannot be cancelled
    env.box().inputNext(QStringLiteral("昔"));
    click(w->cmdKettei);
    EXPECT_EQ(env.box().texts().last(), setfiles::kNoCancel);
    // Only the 2001/ 3/ 31 record lies before the cut-off. The yearless records and the 2001/ 4/ 1
    // record stay in Schedule.his.
    EXPECT_EQ(env.readFile(QStringLiteral("u/old.his")), kHeader + record("Sch 2001/ 3/ 31", "march"));
    EXPECT_FALSE(env.readFile(QStringLiteral("u/Schedule.his")).contains("march"));
    ASSERT_EQ(w->lstFiles[0]->count(), 4);
    EXPECT_EQ(w->lstFiles[0]->item(3)->text(), QStringLiteral("昔     1件"));

    // クラブ moves to another folder through the folder list.
    clickRow(w->lstFiles[0], 2);
    click(w->cmdChangeLocate);
    // The picker opens at the file's current folder, so ".." followed by "elsewhere" reaches the
    // program folder's elsewhere/.
    EXPECT_EQ(w->picker[0]->folder(), prog() + QStringLiteral("u/"));
    openRow(w->picker[0]->Dir1, QStringLiteral(".."));
    openRow(w->picker[0]->Dir1, QStringLiteral("elsewhere"));
    // The queued Yes answers the delete-the-original question that cmdSetPath asks, so the source
    // file is removed after the copy.
    env.box().answerNext(MsgResult::Yes); // delete the original
    click(w->cmdSetPath);
    EXPECT_EQ(env.box().shown.last().request.text, setfiles::kDeleteSourceQuestion);
    EXPECT_EQ(env.readFile(QStringLiteral("elsewhere/data1.his")), kHeader);
    EXPECT_FALSE(QFile::exists(prog() + QStringLiteral("u/data1.his")));
    EXPECT_EQ(w->lblProp[0]->text(), prog() + QStringLiteral("elsewhere/data1.his"));

    // The holiday file first.
    click(w->cmdNarabikae);
    // In the ordering list, row 1 is the holiday file, and rows 0, 2 and 3 are 個人, クラブ and 昔.
    // Adding row 1 twice beeps once.
    clickRow(w->lstFiles[2], 1);
    click(w->cmdAdd[0]);
    click(w->cmdAdd[0]); // already there: a beep
    EXPECT_EQ(env.box().beeps, 1);
    for (int row : {0, 2}) {
        clickRow(w->lstFiles[2], row);
        click(w->cmdAdd[0]);
    }
    click(w->cmdNarabikaeKettei);
    // Confirming with three of the four files chosen beeps instead of accepting.
    EXPECT_EQ(env.box().beeps, 2) << "only three names chosen";
    click(w->cmdAdd[1]);
    // After cmdAdd[1], all four rows are added in the order 1, 0, 2, 3, which puts the holiday
    // file first.
    for (int row : {1, 0, 2, 3}) {
        clickRow(w->lstFiles[2], row);
        click(w->cmdAdd[0]);
    }
    click(w->cmdNarabikaeKettei);
    ASSERT_EQ(w->screen(), frmSetFiles::Screen::Main);

    // OK writes FLocate.dat in the chosen order, three lines per file (file name, type name,
    // folder), with the program folder written as {exepath} and the text encoded as CP932. It then
    // shows kRestarting and calls the reboot hook once.
    click(w->cmdOK);
    EXPECT_EQ(env.box().texts().last(), setfiles::kRestarting);
    EXPECT_EQ(reboots, 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(env.readFile(QStringLiteral("u/FLocate.dat")),
              test::cp932("NatKyu.his\r\n国民の休日データ\r\n{exepath}\r\n"
                          "Schedule.his\r\n個人\r\n{exepath}u/\r\n"
                          "data1.his\r\nクラブ\r\n{exepath}elsewhere/\r\n"
                          "old.his\r\n昔\r\n{exepath}u/\r\n"));
}

TEST_F(FilesWindow, RefusedWhileSavingOrRemoteControlledAndForTheHolidayFile) {
    // A nonzero gSaving makes SETUP return null with kSavingNow.
    gSaving = 1;
    EXPECT_EQ(frmSetFiles::SETUP(gSchedules), nullptr);
    gSaving = 0;
    // An rctrl.dat naming another folder makes SETUP refuse with kRemoteControlled. Removing the
    // file afterwards lets the next SETUP succeed.
    env.writeFile(QStringLiteral("u/rctrl.dat"), "\"//server/share/\"\r\n");
    EXPECT_EQ(frmSetFiles::SETUP(gSchedules), nullptr);
    EXPECT_EQ(env.box().texts(), (QStringList{setfiles::kSavingNow, setfiles::kRemoteControlled}));
    QFile::remove(prog() + QStringLiteral("u/rctrl.dat"));

    frmSetFiles* w = frmSetFiles::SETUP(gSchedules);
    ASSERT_NE(w, nullptr);
    // Row 2 of the untouched list is the holiday file. Merge, divide and rename each refuse it
    // with the same message, delete refuses with its own message, and the window stays on the Main
    // screen.
    clickRow(w->lstFiles[0], 2);
    for (QPushButton* b : {w->cmdKetugou, w->cmdDivideFile, w->cmdChangeName})
        click(b);
    click(w->cmdDeleteFile);
    // mid(2) skips the two refusal messages from the failed SETUP calls.
    EXPECT_EQ(env.box().texts().mid(2),
              (QStringList{setfiles::kHolidayNotChangeable, setfiles::kHolidayNotChangeable,
                           setfiles::kHolidayNotChangeable, setfiles::kHolidayNotRemovable}));
    EXPECT_EQ(w->screen(), frmSetFiles::Screen::Main);
    // Every control can be found by its name.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if ((qobject_cast<QPushButton*>(c) || qobject_cast<QListWidget*>(c) || qobject_cast<QCheckBox*>(c) ||
             qobject_cast<QRadioButton*>(c) || qobject_cast<QComboBox*>(c)))
            EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();
    }
    // A screen reader chooses a file by toggling its entry, which selects it:
    // the steps then act on that file.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w->lstFiles[0]);
    ASSERT_NE(list, nullptr);
    QAccessibleInterface* entry = list->child(1);
    ASSERT_TRUE(entry && entry->actionInterface());
    entry->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(w->lstFiles[0]->currentRow(), 1);
    EXPECT_EQ(w->lblProp[0]->text(), w->editor().propText(1));
    // A list box reads as its chosen entry; a label beside it tells what it is.
    const QList<QLabel*> labels = w->findChildren<QLabel*>();
    // Each combo box needs a label whose buddy it is.
    for (QComboBox* c : w->findChildren<QComboBox*>())
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->buddy() == c; }))
            << c->objectName().toStdString();
}

} // namespace
} // namespace rupa
