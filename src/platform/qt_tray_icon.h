#pragma once
// The notification-area icon on a real desktop: QSystemTrayIcon where the
// desktop has a notification area, else a small top-most secretary icon
// window that the user can drag around the desktop.
#include "platform/tray_icon.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QSystemTrayIcon;

namespace rupa::platform {

// The desktop icon window: a round plate with the picture, drawn twice as
// large so that the 16-pixel faces read from a distance.
class TrayIconWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 44;

    TrayIconWindow();
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }

    std::function<void(TrayMouse)> onMouse;
    std::function<void(QPoint)> onDragged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void send(TrayMouse event);

    QPixmap picture_;
    QPoint pressOffset_;
    QPoint pressGlobal_;
    bool pressed_ = false;
    bool dragging_ = false;
    QElapsedTimer lastMove_;
};

class DesktopTrayIcon final : public TrayIcon {
public:
    DesktopTrayIcon();
    ~DesktopTrayIcon() override;
    bool add(const QString& pictureFile, const QString& tip) override;
    void modify(const QString& pictureFile, const QString& tip) override;
    void remove() override;
    bool shown() const override { return shown_; }
    QPoint menuPoint() const override;
    QRect geometry() const override;
    void setHome(QPoint topLeft) override;

    TrayIconWindow* window() const { return window_; }

private:
    void placeAtHome();

    QPointer<TrayIconWindow> window_;
    QPoint home_{-1, -1};
    bool shown_ = false;
};

// How moves over a notification-area icon are found. An X11 tray that embeds
// the icon's own window sends that window the pointer's enter, move and leave
// like any other: nothing needs to ask. A host that only knows where the icon
// is (no window of ours to listen to) is asked for the pointer, slowly while
// it is far. A host that says neither (a status-notifier host over D-Bus,
// which shows the tip itself) is not asked at all.
enum class HoverSource { EmbeddedWindow, PointerPoll, None };
HoverSource chooseHoverSource(bool embeddedWindow, bool placeKnown);

class SystemTrayIcon final : public TrayIcon {
public:
    SystemTrayIcon();
    ~SystemTrayIcon() override;
    bool add(const QString& pictureFile, const QString& tip) override;
    void modify(const QString& pictureFile, const QString& tip) override;
    void remove() override;
    bool shown() const override { return shown_; }
    QPoint menuPoint() const override;
    QRect geometry() const override;

    HoverSource hoverSource() const { return source_; }
    bool polling() const { return hover_.isActive(); }
    // Listens to window as the icon's embedded window (found on the desktop
    // among the top-level widgets; tests hand one in).
    void listenTo(QWidget* window);

private:
    void watchHover();
    void chooseSource();
    bool eventFilterOnIcon(QEvent* event);

    class EmbeddedFilter;
    QSystemTrayIcon* icon_ = nullptr;
    QTimer hover_;
    QPoint lastHover_{-1, -1};
    QPointer<QWidget> embedded_;
    EmbeddedFilter* filter_ = nullptr;
    HoverSource source_ = HoverSource::None;
    int searches_ = 0;
    QElapsedTimer lastMove_;
    bool shown_ = false;
};

// A top-level window that shows the tray icon (ours on a desktop without a
// notification area, or the toolkit's own in an X11 notification area):
// closing it would take the icon away while the program still runs.
bool isTrayIconWindow(const QWidget* window);

// The notification area when the desktop has one, else the desktop icon window.
std::unique_ptr<TrayIcon> makeDesktopTrayIcon();

} // namespace rupa::platform
