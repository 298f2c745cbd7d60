// Every helper window is a frameless tool window kept out of the task bar;
// those that only show something never take the keyboard.
#include "calendar/calendar_window.h"
#include "errands/sticky_note_window.h"
#include "memo/memo_window.h"
#include "memo/notice_window.h"
#include "menu/version_window.h"
#include "platform/helper_window.h"
#include "platform/qt_tray_icon.h"
#include "schedule/icon_picker.h"
#include "schedule/quick_write_window.h"
#include "secretary/serifu_window.h"
#include "shell/shell.h"
#include "support/test_env.h"

#include <QPointer>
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
        {"speech balloon", &balloon, true}, // the farewell's buttons
        {"memo", &memo, true},              // its keys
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

// Windows of their own that still have no task-bar button: the desktop is
// asked to leave them out each time they show, whether or not it lists tool
// windows.
TEST(HelperWindows, OwnWindowsStayOffTheTaskBarOnEveryShow) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    QPointer<frmCal> calendar = new frmCal;
    frmExpYouken note;
    frmQuickWrite quickWrite;
    frmSelectIcon iconPicker;
    QPointer<frmVersion> version = new frmVersion;
    const std::pair<const char*, QWidget*> cases[] = {
        {"calendar", calendar.data()}, {"sticky note", &note},      {"quick write", &quickWrite},
        {"icon picker", &iconPicker},  {"version", version.data()},
    };
    for (const auto& [name, window] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(window);
        EXPECT_TRUE(platform::keptOffTaskBar(window));
        window->show();
        window->hide();
        window->show();
        EXPECT_TRUE(platform::keptOffTaskBar(window));
        window->hide();
    }
    delete version.data();
    delete calendar.data();
}

} // namespace
} // namespace rupa
