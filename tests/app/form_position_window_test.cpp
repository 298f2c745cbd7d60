// A window's place goes through the settings in twips, as the stored forms keep it.
#include "app/form_position_window.h"

#include "app/settings_store.h"
#include "platform/screen.h"
#include "support/test_env.h"

#include <QWidget>
#include <gtest/gtest.h>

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

TEST(SettingsStore, APlaceTheDesktopChoseIsNotStored) {
    test::TestEnv env;
    auto screen = std::make_shared<platform::FixedScreen>(QRect(0, 0, 1280, 800), 15);
    screen->setPlacesWindows(false);
    auto previous = platform::setScreen(screen);
    saveDataSetting(QStringLiteral("frmExpLeft"), QStringLiteral("3000"));
    QWidget w;
    w.setObjectName(QStringLiteral("frmExp"));
    w.move(0, 0);
    SaveFormPosition(w);
    EXPECT_EQ(dataSetting(QStringLiteral("frmExpLeft")), QStringLiteral("3000"));
    EXPECT_TRUE(dataSetting(QStringLiteral("frmExpTop")).isEmpty());
    platform::setScreen(previous);
}

} // namespace
} // namespace rupa
