// The settings window as the secretary opens it from her menu.
#include "app/settings_store.h"
#include "secretary/tray_form.h"
#include "secretary/tray_menu.h"
#include "settings_ui/settings_window.h"
#include "support/test_env.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// Opens the window through the tray menu's entry and through the tray's links, and checks that
// destroying the tray takes the window with it.
TEST(SettingsWiring, TheTrayMenuOpensTheMemoPageAndTheExitClosesTheWindow) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    {
        frmTaskTray tray;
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
        // A second request reuses the open window and brings page 3 forward.
        tray.links().showSettings(3);
        EXPECT_EQ(frmSettei::instance(), w) << "one window, brought to the asked page";
        EXPECT_EQ(w->page(), 3);
    }
    // The tray was destroyed at the end of the block; once events run, no window is left.
    QApplication::processEvents();
    EXPECT_EQ(frmSettei::instance(), nullptr);
}

} // namespace
} // namespace rupa
