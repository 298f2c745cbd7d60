// The settings window as the secretary opens it from her menu.
#include "app/colors.h"
#include "app/globals.h"
#include "app/settings_store.h"
#include "calendar/calendar_window.h"
#include "secretary/tray_menu.h"
#include "settings/files_window.h"
#include "settings/settings_window.h"
#include "shell/shell.h"
#include "support/schedule_set_fixture.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// The menu must be refreshed against the tray's links before its items show, so the settings item
// and the mnuDD submenu are checked only after refresh; triggering the item opens the settings
// window at page 1.
TEST(SettingsWiring, TheTrayMenuOpensTheMemoPageAndTheExitClosesTheWindow) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    {
        Shell tray;
        TrayMenu& menu = tray.menu();
        menu.refresh(tray.links());
        EXPECT_TRUE(menu.mnuSettei->isVisible());
        EXPECT_TRUE(menu.mnuDD->menuAction()->isVisible());
        EXPECT_EQ(menu.mnuSettei->text(), QStringLiteral("各種設定を変更する"));

        menu.mnuSettei->trigger();
        frmSettei* w = frmSettei::instance();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->page(), 1);
        // Applying with neither memo nor calendar open only stores.
        QTest::mouseClick(w->cmdOK[2], Qt::LeftButton);
        EXPECT_EQ(dataSetting(QStringLiteral("HowLongShowCal")), QStringLiteral("0"));
        // Asking for another page while the window is open moves the same window to that page
        // instead of building a second one.
        tray.links().showSettings(3);
        EXPECT_EQ(frmSettei::instance(), w) << "one window, brought to the asked page";
        EXPECT_EQ(w->page(), 3);
    }
    // The window goes away with the Shell, but the instance is seen as null only after queued
    // events have run.
    QApplication::processEvents();
    EXPECT_EQ(frmSettei::instance(), nullptr);
}

// The two data-file buttons open the manager over the schedules or the errands.
TEST(SettingsWiring, TheDataFileButtonsOpenTheManager) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    {
        Shell tray;
        tray.links().showSettings(3);
        frmSettei* w = frmSettei::instance();
        ASSERT_NE(w, nullptr);
        // The note beside the data-file buttons stays hidden when the window first opens.
        EXPECT_FALSE(w->changeFileNote->isVisible());
        ASSERT_TRUE(w->cmdChangeFile[1]->isEnabled());
        // The button at index 1 is for the errands, as the manager's title shows, and errand files
        // cannot be divided, so the divide button is off.
        QTest::mouseClick(w->cmdChangeFile[1], Qt::LeftButton);
        frmSetFiles* files = frmSetFiles::instance();
        ASSERT_NE(files, nullptr);
        EXPECT_TRUE(files->isVisible());
        EXPECT_EQ(files->windowTitle(), QStringLiteral("用件のデータファイルの設定"));
        EXPECT_FALSE(files->cmdDivideFile->isEnabled()) << "errands are not divided";
    }
    QApplication::processEvents();
    EXPECT_EQ(frmSetFiles::instance(), nullptr);
}

// Stores a calendar place of 1500, 1500 and a gray colour table so a calendar can be opened in
// each test.
struct SettingsWithCalendar : test::ScheduleSetFixture {
    SettingsWithCalendar() {
        applyColorTables(makeColorTables({239, 239, 239}));
        saveDataSetting(QStringLiteral("CalTop"), QStringLiteral(" 1500"));
        saveDataSetting(QStringLiteral("CalLeft"), QStringLiteral(" 1500"));
    }
    // Deletes any calendar left open, lets the deferred deletes run, then clears gCalendarOpen so
    // the next test starts with the calendar closed.
    ~SettingsWithCalendar() override {
        delete frmCal::instance();
        QApplication::processEvents();
        gCalendarOpen = false;
    }
};

TEST_F(SettingsWithCalendar, ANewAutomaticCloseReopensTheCalendarWithIt) {
    Shell tray;
    QPointer<QWidget> first = tray.links().showCalendar();
    ASSERT_TRUE(first);
    // A freshly opened calendar has no automatic close.
    ASSERT_EQ(frmCal::instance()->autoCloseMs(), 0);
    tray.links().showSettings(2);
    frmSettei* w = frmSettei::instance();
    QTest::mouseClick(w->cmdOK[2], Qt::LeftButton);
    EXPECT_EQ(frmCal::instance(), first.data()) << "nothing changed: the calendar is only redrawn";

    w->cmbAutoClose->setFocus();
    // One step down the list moves the choice from index 0 to index 1, which the assertion below
    // shows to be 60000 ms.
    QTest::keyClick(w->cmbAutoClose, Qt::Key_Down);
    ASSERT_EQ(w->cmbAutoClose->currentIndex(), 1);
    QTest::mouseClick(w->cmdOK[2], Qt::LeftButton);
    // The changed setting closes the old calendar and opens a new one; events must run before the
    // new instance is in place.
    QApplication::processEvents();
    ASSERT_NE(frmCal::instance(), nullptr);
    EXPECT_NE(frmCal::instance(), first.data());
    EXPECT_EQ(frmCal::instance()->autoCloseMs(), 60000);
    EXPECT_TRUE(frmCal::instance()->isVisible());
}

} // namespace
} // namespace rupa
