// On a desktop that places every window itself (a Wayland compositor), the
// memo and the calendar must not be stacked at start, and the places the
// program cannot know must not overwrite good stored ones.
#include "app/globals.h"
#include "app/settings_store.h"
#include "calendar/calendar_screenshots.h"
#include "calendar/calendar_window.h"
#include "platform/screen.h"
#include "shell/shell.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

TEST(PlacedByTheDesktop, TheCalendarWaitsToBeAskedForAndKeepsItsStoredPlace) {
    test::TestEnv env;
    env.useUser(QStringLiteral("taro"));
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("taro"));
    saveDataSetting(QStringLiteral("CalView"), QStringLiteral("True"));
    saveDataSetting(QStringLiteral("CalTop"), QStringLiteral(" 1500"));
    saveDataSetting(QStringLiteral("CalLeft"), QStringLiteral(" 4800"));
    auto screen = std::make_shared<platform::FixedScreen>(QRect(0, 0, 1280, 800), 15);
    screen->setPlacesWindows(false);
    const auto previous = platform::setScreen(screen);
    {
        Shell tray;
        ASSERT_TRUE(tray.load(env.programFolder(), QString(), false));
        EXPECT_FALSE(gCalendarOpen);
        // Asked for, it opens; closed, the stored place stays as it was.
        frmCal* calendar = OpenCalendar();
        ASSERT_NE(calendar, nullptr);
        EXPECT_TRUE(gCalendarOpen);
        calendar->move(0, 0);
        calendar->close();
        EXPECT_EQ(dataSetting(QStringLiteral("CalTop")), QStringLiteral(" 1500"));
        EXPECT_EQ(dataSetting(QStringLiteral("CalLeft")), QStringLiteral(" 4800"));
    }
    platform::setScreen(previous);
}

} // namespace
} // namespace rupa
