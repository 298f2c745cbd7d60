// Quitting through the tray menu with real mouse events, as a user does.
#include "app/globals.h"
#include "app/settings_store.h"
#include "platform/tray_icon.h"
#include "secretary/serifu_window.h"
#include "secretary/tray_menu.h"
#include "shell/shell.h"
#include "support/test_env.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// The X11 notification area deletes the icon's window when the icon is
// hidden; that window is the one whose click started the quitting.
class IconWindow : public QWidget {
public:
    IconWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) { resize(24, 24); }
    std::function<void(platform::TrayMouse)> clicked;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (clicked)
            clicked(e->button() == Qt::RightButton ? platform::TrayMouse::RightUp
                                                   : platform::TrayMouse::LeftUp);
    }
};

class DeletingTrayIcon final : public platform::TrayIcon {
public:
    static inline QPointer<IconWindow> last;
    ~DeletingTrayIcon() override { delete window_; }
    bool add(const QString&, const QString&) override {
        if (!window_) {
            window_ = new IconWindow;
            window_->clicked = [this](platform::TrayMouse e) { deliver(e); };
            last = window_;
        }
        window_->show();
        shown_ = true;
        return true;
    }
    void modify(const QString&, const QString&) override {}
    void remove() override {
        delete window_;
        window_ = nullptr;
        shown_ = false;
    }
    bool shown() const override { return shown_; }
    QPoint menuPoint() const override { return {10, 10}; }

private:
    IconWindow* window_ = nullptr;
    bool shown_ = false;
};

TEST(TrayQuit, QuittingFromTheTrayMenuEndsTheEventLoopWithZero) {
    test::TestEnv env;
    env.useUser(QStringLiteral("taro"));
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("taro"));
    saveDataSetting(QStringLiteral("CalView"), QStringLiteral("0"));
    saveDataSetting(QStringLiteral("CalLeft"), QStringLiteral("100"));
    const auto previous = platform::setTrayIconFactory([] { return std::make_unique<DeletingTrayIcon>(); });
    {
        Shell tray;
        ASSERT_TRUE(tray.load(env.programFolder(), QString(), false));
        ASSERT_TRUE(DeletingTrayIcon::last);
        // Dialogs and editors that bring no icon show the secretary's face.
        EXPECT_FALSE(QApplication::windowIcon().isNull());
        EXPECT_FALSE(QWidget().windowIcon().isNull());
        QTimer::singleShot(0, [] {
            // Through the window, as the desktop delivers it.
            QTest::mouseClick(DeletingTrayIcon::last->windowHandle(), Qt::RightButton, {}, QPoint(12, 12));
        });
        // Chooses 終了 in the menu once it is open, then ends the farewell with its button.
        bool chose = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && !chose) {
                chose = true;
                QAction* end = tray.menu().mnuDEnd;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(end).center());
                return;
            }
            frmSerifu& balloon = tray.serifu();
            if (chose && balloon.isVisible() && balloon.farewellButtonsShown())
                QTest::mouseClick(balloon.Command1[1], Qt::LeftButton);
        });
        driver.start(50);
        QTimer::singleShot(20000, [] { QCoreApplication::exit(7); });
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_TRUE(chose);
        EXPECT_TRUE(gEnding);
    }
    gEnding = false;
    platform::setTrayIconFactory(previous);
}

} // namespace
} // namespace rupa
