// Every helper window is a frameless tool window kept out of the task bar;
// those that only show something never take the keyboard.
#include "memo/memo_window.h"
#include "memo/notice_window.h"
#include "platform/helper_window.h"
#include "platform/qt_tray_icon.h"
#include "secretary/serifu_window.h"
#include "shell/shell.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <memory>

namespace rupa {
namespace {

TEST(HelperWindows, AreFramelessToolWindowsOffTheTaskBar) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    QWidget owner; // the calendar a notice belongs to
    auto notice = std::make_unique<frmExpMes>();
    notice->SETUP(&owner);
    struct Case {
        const char* name;
        QWidget* window;
        bool takesFocus;
    };
    frmSerifu balloon{SerifuHooks{}};
    frmExp memo;
    platform::TrayIconWindow desktopIcon;
    Shell tray;
    const Case cases[] = {
        {"speech balloon", &balloon, true},  // the farewell's buttons
        {"memo", &memo, true},               // its keys
        {"notice", notice.get(), false},
        {"desktop icon", &desktopIcon, false},
        {"tray form", &tray, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Qt::WindowFlags f = c.window->windowFlags();
        EXPECT_TRUE(c.window->isWindow());
        EXPECT_EQ(c.window->windowType(), Qt::Tool);
        EXPECT_TRUE(f.testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(f.testFlag(Qt::WindowDoesNotAcceptFocus), !c.takesFocus);
        EXPECT_TRUE(platform::keptOffTaskBar(c.window));
    }
}

} // namespace
} // namespace rupa
