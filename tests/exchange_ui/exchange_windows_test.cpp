// The export and import windows driven as a user drives them, from the main
// menu's items: what reaches the disk is checked byte for byte.
#include "exchange_ui/export_window.h"
#include "exchange_ui/import_window.h"
#include "menu/menu_window.h"

#include "app/globals.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// Fifteen bytes, written ahead of the record below; the check after the No answer treats a
// Schedul2.his no longer than these 15 bytes as holding no records.
const QByteArray kHeader("\"Ver2.15\"\r\n\r\n\r\n");

// Each test starts with one user, u, whose personal file holds a single yearly record with every
// field filled, loaded into gSchedules, and with the main menu's export and import items wired to
// open the two windows.
struct ExchangeWindows : ::testing::Test {
    test::TestEnv env;
    int redraws = 0;
    ExchangeWindows() {
        env.clock().set(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
        env.useUser(QStringLiteral("u"));
        // Every field filled: a yearly record with its times, actions, memo and mark.
        env.writeFile(
            QStringLiteral("u/Schedule.his"),
            kHeader + test::cp932("記念日\r\nSch 1/ 15\r\n一行目\r\n二行目\r\n##EndNaiyou##hisnon\r\nメモ\r\n"
                                  "##EndMemo##hisnon\r\n8\r\n2\r\n8\r\n☆\r\n1000\r\n1:9:00:00*\r\n"
                                  "010SiraseruDake\r\n"));
        const FileList l = defaultScheduleList();
        gSchedules.SETUP(l.symbolNames, l.fileNames, l.locates, kTypeSchedules);
        EXPECT_TRUE(gSchedules.Load().ok());
        MainMenuHooks& menu = mainMenuHooks();
        menu.exportIcs = [] { frmIcsExport::open(); };
        menu.importIcs = [] { frmIcsImport::open(); };
        // Counts redraw requests, so a test can tell whether an import reached the calendar.
        exchangeHooks().schedulesChanged = [this] { ++redraws; };
    }
    // Everything the fixture set up is undone here, so the next test finds no open window, menu,
    // hooks or loaded schedules.
    ~ExchangeWindows() override {
        delete frmIcsExport::instance();
        delete frmIcsImport::instance();
        frmMenu::destroy();
        mainMenuHooks() = MainMenuHooks{};
        exchangeHooks() = ExchangeHooks{};
        gSchedules.Release();
    }
    QString path(const char* relative) const { return env.programFolder() + QString::fromUtf8(relative); }

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // Ctrl+A and Delete clear what the field already holds, such as a default file name, before
    // the new text; the closing key, Return by default, is what makes the window act.
    static void typeInto(QLineEdit* edit, const QString& text, Qt::Key done = Qt::Key_Return) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, done);
    }
    // Chooses a main menu item as the user does: the menu is prepared for the calendar, then the item runs.
    static void chooseMenuItem(QAction* frmMenu::*item) {
        frmMenu* menu = frmMenu::instance();
        menu->prepare(MenuHost::Calendar);
        QAction* action = menu->*item;
        // An ASSERT here ends only this helper, so the caller goes on even when the item is
        // hidden.
        ASSERT_TRUE(action->isVisible());
        action->trigger();
    }
};

TEST_F(ExchangeWindows, ExportedFileImportedIntoAnotherTypeGivesTheSameBytes) {
    chooseMenuItem(&frmMenu::mnuIcsExport);
    frmIcsExport* out = frmIcsExport::instance();
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(out));
    // Each visible control a user can reach from the keyboard, placed directly in the window and
    // other than a scroll area, needs an accessible name.
    for (QWidget* w : out->findChildren<QWidget*>()) {
        if (w->focusPolicy() != Qt::NoFocus && w->isVisible() && !w->inherits("QAbstractScrollArea") &&
            w->parentWidget() == out)
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
    }
    EXPECT_EQ(out->dtpFrom->date(), QDate(2025, 1, 1));
    EXPECT_EQ(out->dtpTo->date(), QDate(2031, 12, 31));
    // The second entry is the first data type, 個人; the file name follows it.
    out->cmbType->setFocus();
    // From the first entry, Down selects the second, the first data type.
    QTest::keyClick(out->cmbType, Qt::Key_Down);
    EXPECT_EQ(out->cmbType->currentText(), QStringLiteral("個人"));
    EXPECT_TRUE(out->txtFile->text().endsWith(QStringLiteral("/個人.ics")));
    // Enter writes the file at once, as the default button does.
    typeInto(out->txtFile, path("out.ics"));

    ASSERT_EQ(env.box().shown.size(), 1);
    EXPECT_EQ(env.box().shown[0].request.text,
              QStringLiteral("1件の予定を\r\n") + path("out.ics") + QStringLiteral("\r\nに書き出しました。"));
    const QByteArray ics = env.readFile(QStringLiteral("out.ics"));
    EXPECT_TRUE(ics.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
    EXPECT_TRUE(ics.contains("X-WR-CALNAME:個人\r\n"));
    EXPECT_TRUE(ics.endsWith("END:VCALENDAR\r\n"));
    // Lets pending events run, so the window closed after writing is gone before the check.
    QTest::qWait(0);
    EXPECT_EQ(frmIcsExport::instance(), nullptr); // closed after writing

    chooseMenuItem(&frmMenu::mnuIcsImport);
    frmIcsImport* in = frmIcsImport::instance();
    ASSERT_NE(in, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(in));
    // OK stays disabled until a file has been chosen.
    EXPECT_FALSE(in->cmdOK->isEnabled());
    typeInto(in->txtFile, path("out.ics"));
    EXPECT_EQ(in->txtPreview->toPlainText(), QStringLiteral("1件の予定を「個人」に取り込みます。"));
    in->cmbType->setFocus();
    // One step down from 個人 is 共用, and the preview follows the choice.
    QTest::keyClick(in->cmbType, Qt::Key_Down);
    EXPECT_EQ(in->cmbType->currentText(), QStringLiteral("共用"));
    EXPECT_EQ(in->txtPreview->toPlainText(), QStringLiteral("1件の予定を「共用」に取り込みます。"));

    // The first time the user answers No: nothing is written.
    env.box().answerNext(platform::MsgResult::No);
    click(in->cmdOK);
    EXPECT_EQ(env.box().shown.last().request.text, QStringLiteral("1件の予定を「共用」に取り込みますか？"));
    // Passes when the shared file is missing or holds no more than the header.
    EXPECT_FALSE(QFile::exists(path("Schedul2.his")) &&
                 env.readFile(QStringLiteral("Schedul2.his")).size() > 15);
    // On failure, every message box shown so far is printed.
    EXPECT_EQ(redraws, 0) << env.box().texts().join(QStringLiteral(" | ")).toStdString();

    env.box().answerNext(platform::MsgResult::Yes);
    click(in->cmdOK);
    EXPECT_EQ(env.box().shown.last().request.text, QStringLiteral("1件の予定を「共用」に取り込みました。"));
    // The shared file holds the same record, to the byte, and the calendar was redrawn.
    EXPECT_EQ(env.readFile(QStringLiteral("Schedul2.his")), env.readFile(QStringLiteral("u/Schedule.his")));
    // The loaded data was updated too, not only the file.
    EXPECT_EQ(gSchedules.OneClass(QStringLiteral("共用"))->ColData.count(), 1);
    EXPECT_EQ(redraws, 1);
    QTest::qWait(0);
    EXPECT_EQ(frmIcsImport::instance(), nullptr);
}

// The file has no END lines and a line that is neither a property nor a fold, since it has no
// colon and does not start with a space.
TEST_F(ExchangeWindows, ABrokenFileCannotBeImportedAndSaysWhy) {
    env.writeFile(QStringLiteral("broken.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nSUMMARY:a\r\nb c\r\n");
    const QByteArray before = env.readFile(QStringLiteral("u/Schedule.his"));
    // Opened directly, not through the menu.
    frmIcsImport* in = frmIcsImport::open();
    typeInto(in->txtFile, path("broken.ics"));
    EXPECT_TRUE(in->txtPreview->toPlainText().startsWith(path("broken.ics") + QStringLiteral("\n") +
                                                         QStringLiteral("は取り込めないファイルです。")))
        << in->txtPreview->toPlainText().toStdString();
    EXPECT_FALSE(in->cmdOK->isEnabled());
    // Clicking the disabled button shows no message box and leaves the user's file as it was.
    click(in->cmdOK);
    EXPECT_TRUE(env.box().shown.isEmpty());
    EXPECT_EQ(env.readFile(QStringLiteral("u/Schedule.his")), before);
}

} // namespace
} // namespace rupa
