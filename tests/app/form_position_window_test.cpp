// A window's place goes through the settings in twips, as the stored forms keep it.
#include "app/form_position_window.h"

#include "app/settings_store.h"
#include "platform/screen.h"
#include "support/test_env.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace rupa {
namespace {

TEST(SettingsStore, WindowsKeepTheirPlaceInTwips) {
    test::TestEnv env;
    // Fixes the screen at 1280x800 with 15 twips per pixel. setScreen returns the previous screen
    // so it can be put back at the end of the test.
    auto previous = platform::setScreen(std::make_shared<platform::FixedScreen>(QRect(0, 0, 1280, 800), 15));
    QWidget w;
    w.setObjectName(QStringLiteral("frmExp"));
    w.move(100, 40);
    SaveFormPosition(w);
    // Left 100 pixels times 15 gives 1500 twips, and top 40 gives 600.
    EXPECT_EQ(dataSetting(QStringLiteral("frmExpLeft")), QStringLiteral("1500"));
    EXPECT_EQ(dataSetting(QStringLiteral("frmExpTop")), QStringLiteral("600"));
    saveDataSetting(QStringLiteral("frmExpLeft"), QStringLiteral("3000"));
    LoadFormPosition(w);
    // 3000 twips divided by 15 brings the window back at x 200, and the unchanged top stays at 40.
    EXPECT_EQ(w.pos(), QPoint(200, 40));
    platform::setScreen(previous);
}

TEST(SettingsStore, AWindowNeverPlacedOpensOverItsOpenerOrMidScreen) {
    test::TestEnv env;
    auto previous = platform::setScreen(std::make_shared<platform::FixedScreen>(QRect(0, 0, 1280, 800), 15));
    QWidget alone;
    alone.setObjectName(QStringLiteral("frmNew"));
    alone.resize(200, 100);
    LoadFormPosition(alone);
    // With no stored place and no active window, a 200x100 window is centred on 1280x800:
    // (1280-200)/2 = 540 and (800-100)/2 = 350.
    EXPECT_EQ(alone.geometry(), QRect(540, 350, 200, 100)) << "mid-screen, not at the corner over the memo";

    QWidget opener;
    opener.setGeometry(700, 100, 400, 300);
    opener.show();
    QApplication::setActiveWindow(&opener);
    // Waits until the opener is really active, because the unplaced dialog is centred on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    QWidget dialog;
    dialog.setObjectName(QStringLiteral("frmOther"));
    dialog.resize(200, 100);
    LoadFormPosition(dialog);
    EXPECT_EQ(dialog.geometry().center(), opener.frameGeometry().center());
    EXPECT_EQ(dialog.size(), QSize(200, 100));
    platform::setScreen(previous);
}

// A dialog kept at the screen's top-left corner comes back with room above
// it for the title bar the desktop is about to add: the user can still take
// hold of it and move it. A frameless window keeps its place to the pixel.
TEST(SettingsStore, AWindowAtTheTopComesBackWithItsTitleBarOnTheScreen) {
    test::TestEnv env;
    auto previous = platform::setScreen(std::make_shared<platform::FixedScreen>(QRect(0, 0, 1280, 800), 15));
    saveDataSetting(QStringLiteral("frmSetteiLeft"), QStringLiteral("0"));
    saveDataSetting(QStringLiteral("frmSetteiTop"), QStringLiteral("0"));
    QWidget dialog;
    dialog.setObjectName(QStringLiteral("frmSettei"));
    dialog.resize(400, 300);
    LoadFormPosition(dialog);
    // From a stored 0,0 the framed dialog is moved 4 pixels right and 32 down.
    EXPECT_EQ(dialog.pos(), QPoint(4, 32));
    SaveFormPosition(dialog);
    LoadFormPosition(dialog);
    EXPECT_EQ(dialog.pos(), QPoint(4, 32)) << "kept where it came back, not walking on with each save";

    saveDataSetting(QStringLiteral("frmExpLeft"), QStringLiteral("0"));
    saveDataSetting(QStringLiteral("frmExpTop"), QStringLiteral("0"));
    QWidget memo(nullptr, Qt::FramelessWindowHint);
    memo.setObjectName(QStringLiteral("frmExp"));
    memo.resize(200, 300);
    LoadFormPosition(memo);
    EXPECT_EQ(memo.pos(), QPoint(0, 0));
    platform::setScreen(previous);
}

TEST(SettingsStore, APlaceTheDesktopChoseIsNotStored) {
    test::TestEnv env;
    auto screen = std::make_shared<platform::FixedScreen>(QRect(0, 0, 1280, 800), 15);
    // This screen does not let the program place windows, so SaveFormPosition leaves the stored
    // values as they were.
    screen->setPlacesWindows(false);
    auto previous = platform::setScreen(screen);
    saveDataSetting(QStringLiteral("frmExpLeft"), QStringLiteral("3000"));
    QWidget w;
    w.setObjectName(QStringLiteral("frmExp"));
    w.move(0, 0);
    SaveFormPosition(w);
    // The old left stays 3000 and no top is written, although the window sits at 0,0.
    EXPECT_EQ(dataSetting(QStringLiteral("frmExpLeft")), QStringLiteral("3000"));
    EXPECT_TRUE(dataSetting(QStringLiteral("frmExpTop")).isEmpty());
    platform::setScreen(previous);
}

} // namespace
} // namespace rupa
