#pragma once
// The program's icon in the desktop's notification area: a picture, a tip
// and four mouse events. Where the desktop has no notification area the
// backend puts a small secretary icon on the desktop instead, which the user
// can drag and which delivers the same events.
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

namespace rupa::platform {

// The event kinds, numbered as the mouse messages the tray form was written for.
enum class TrayMouse { Moved = 512, LeftUp = 514, LeftDoubleClick = 515, RightUp = 517 };

// The tip is handed over in the Japanese code page, at most 63 bytes and a
// terminating zero: longer text is cut at the last whole character that fits.
inline constexpr int kTrayTipBytes = 64;
QString cutTrayTip(const QString& tip);

class TrayIcon {
public:
    virtual ~TrayIcon() = default;

    // Shows the icon; false when the desktop refused it.
    virtual bool add(const QString& pictureFile, const QString& tip) = 0;
    // Replaces the picture and the tip of the shown icon.
    virtual void modify(const QString& pictureFile, const QString& tip) = 0;
    virtual void remove() = 0;
    virtual bool shown() const = 0;
    // Where a pop-up menu for the icon opens (screen pixels).
    virtual QPoint menuPoint() const = 0;
    // Where the icon stands on the screen (pixels); invalid when the desktop does not tell.
    virtual QRect geometry() const { return {}; }

    // The icon window of a desktop without a notification area remembers
    // where the user put it; others ignore this.
    virtual void setHome(QPoint) {}

    std::function<void(TrayMouse)> onMouse;
    // The user dragged the desktop icon to a new place (top-left, pixels).
    std::function<void(QPoint)> onDragged;

protected:
    void deliver(TrayMouse event) {
        if (onMouse)
            onMouse(event);
    }
};

// Remembers what it was asked to show: the default where no desktop is
// installed, and the tests' icon (which fire events through click()).
class RecordingTrayIcon final : public TrayIcon {
public:
    bool add(const QString& pictureFile, const QString& tip) override;
    void modify(const QString& pictureFile, const QString& tip) override;
    void remove() override;
    bool shown() const override { return shown_; }
    QPoint menuPoint() const override { return {}; }
    QRect geometry() const override { return geometry_; }
    void setGeometry(QRect geometry) { geometry_ = geometry; }

    void click(TrayMouse event) { deliver(event); }
    QString picture() const { return picture_; }
    QString tip() const { return tip_; }
    int adds() const { return adds_; }

private:
    bool shown_ = false;
    QString picture_;
    QString tip_;
    int adds_ = 0;
    QRect geometry_;
};

using TrayIconFactory = std::function<std::unique_ptr<TrayIcon>()>;
// Makes the icon of the running desktop (a recording icon until the program installs its factory).
std::unique_ptr<TrayIcon> makeTrayIcon();
TrayIconFactory setTrayIconFactory(TrayIconFactory factory);

} // namespace rupa::platform
