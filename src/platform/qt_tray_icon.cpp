/*
 * Provides two tray icons behind one interface, and makeDesktopTrayIcon picks between them.
 * DesktopTrayIcon owns a draggable top-most round window that turns presses, releases and
 * throttled moves into TrayMouse reports, and keeps where it was dragged as its home.
 * SystemTrayIcon wraps QSystemTrayIcon and maps its activation reasons to the same reports. It
 * finds pointer moves through an event filter on the embedded tray window, or else by polling the
 * cursor against the icon's reported place on the hover_ timer. chooseSource runs again after add,
 * on each poll, on a click while unwatched and when the embedded window dies.
 */
#include "platform/qt_tray_icon.h"

#include "platform/helper_window.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QStyleHints>
#include <QSystemTrayIcon>

namespace rupa::platform {

namespace {
// Moves over the desktop icon are reported at most this often: each report
// may rebuild the memo, and the pointer sends dozens of moves per second.
constexpr int kMoveReportMs = 300;
// Pointer polling runs every 250 ms while the pointer is within 160 pixels of the icon's reported
// area, and every 2 s otherwise.
constexpr int kHoverPollMs = 250;
constexpr int kHoverFarPollMs = 2000;
constexpr int kHoverNearPx = 160;
} // namespace

TrayIconWindow::TrayIconWindow() : QWidget(nullptr, helperWindowFlags(false) | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TrayIconWindow"));
    keepOffTaskBar(this);
    // Showing without activating leaves focus with the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Tracking delivers moves with no button held, which the hover reports need.
    setMouseTracking(true);
    setFixedSize(kSide, kSide);
    // Round by its shape, so that it needs no compositing desktop.
    setMask(QRegion(1, 1, kSide - 2, kSide - 2, QRegion::Ellipse));
    setCursor(Qt::PointingHandCursor);
}

void TrayIconWindow::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void TrayIconWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The plate is inset 2.5 pixels so that the rim drawn one pixel outside it still lies within
    // the mask.
    const QRectF plate = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    // The whole square is filled with the rim colour. The mask keeps only the circle, so its edge
    // pixels show this colour rather than the desktop.
    p.fillRect(rect(), QColor(196, 120, 140));
    QRadialGradient fill(plate.center() - QPointF(6, 8), plate.width() * 0.8);
    fill.setColorAt(0, QColor(255, 252, 246));
    fill.setColorAt(1, QColor(250, 216, 224));
    p.setBrush(fill);
    p.setPen(QPen(QColor(255, 255, 255), 2));
    p.drawEllipse(plate);
    p.setPen(QPen(QColor(196, 120, 140), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(plate.adjusted(-1, -1, 1, 1));
    if (!picture_.isNull()) {
        // Pixel faces double without blurring.
        const int side = picture_.width() <= 16 ? 32 : 30;
        // Centred, one pixel high: a 32-pixel picture lands at (6, 5) in the 44-pixel window.
        const QRect target((width() - side) / 2, (height() - side) / 2 - 1, side, side);
        p.setRenderHint(QPainter::SmoothPixmapTransform, picture_.width() > 32);
        p.drawPixmap(target, picture_);
    }
}

void TrayIconWindow::send(TrayMouse event) {
    if (onMouse)
        onMouse(event);
}

void TrayIconWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        dragging_ = false;
        pressGlobal_ = event->globalPosition().toPoint();
        // pressOffset_ is where in the window the press landed, so a drag keeps that point under
        // the pointer.
        pressOffset_ = pressGlobal_ - pos();
    }
}

void TrayIconWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (pressed_ && (event->buttons() & Qt::LeftButton)) {
        // A drag begins only once the pointer is the platform's drag distance from the press, so a
        // shaky click stays a click.
        if (!dragging_ && (global - pressGlobal_).manhattanLength() >= QApplication::startDragDistance())
            dragging_ = true;
        if (dragging_)
            move(global - pressOffset_);
        return;
    }
    // Moves with no button held are reported at most once per 300 ms. The first move always
    // reports, because the timer starts invalid.
    if (!lastMove_.isValid() || lastMove_.elapsed() >= kMoveReportMs) {
        lastMove_.start();
        send(TrayMouse::Moved);
    }
}

void TrayIconWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A release that ends a drag reports the new position through onDragged instead of a
        // click.
        const bool dragged = dragging_;
        pressed_ = dragging_ = false;
        if (dragged) {
            if (onDragged)
                onDragged(pos());
        } else {
            send(TrayMouse::LeftUp);
        }
    } else if (event->button() == Qt::RightButton) {
        send(TrayMouse::RightUp);
    }
}

void TrayIconWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A double click arms the press state like a press, so a drag can follow it. Its release
        // then sends LeftUp after the LeftDoubleClick.
        pressed_ = true;
        dragging_ = false;
        pressGlobal_ = event->globalPosition().toPoint();
        pressOffset_ = pressGlobal_ - pos();
        send(TrayMouse::LeftDoubleClick);
    }
}

DesktopTrayIcon::DesktopTrayIcon() = default;

DesktopTrayIcon::~DesktopTrayIcon() {
    // The window has no parent, so it is deleted here. The QPointer is null if the window has
    // already gone, and deleting null does nothing.
    delete window_.data();
}

bool DesktopTrayIcon::add(const QString& pictureFile, const QString& tip) {
    if (!window_) {
        // The window is made on the first add and kept across remove, which only hides it.
        window_ = new TrayIconWindow;
        window_->onMouse = [this](TrayMouse e) { deliver(e); };
        window_->onDragged = [this](QPoint at) {
            // A dragged-to place becomes the home, so a later add shows the window where it was
            // left.
            home_ = at;
            if (onDragged)
                onDragged(at);
        };
    }
    window_->setPicture(QPixmap(pictureFile));
    window_->setToolTip(cutTrayTip(tip));
    placeAtHome();
    window_->show();
    window_->raise();
    shown_ = true;
    return true;
}

void DesktopTrayIcon::modify(const QString& pictureFile, const QString& tip) {
    if (!shown_ || !window_)
        return;
    const QPixmap picture(pictureFile);
    // A picture that fails to load keeps the old one; the tip is updated either way.
    if (!picture.isNull())
        window_->setPicture(picture);
    window_->setToolTip(cutTrayTip(tip));
}

void DesktopTrayIcon::remove() {
    if (window_)
        window_->hide();
    shown_ = false;
}

QPoint DesktopTrayIcon::menuPoint() const {
    return QCursor::pos();
}

QRect DesktopTrayIcon::geometry() const {
    return shown_ && window_ ? window_->frameGeometry() : QRect();
}

void DesktopTrayIcon::setHome(QPoint topLeft) {
    home_ = topLeft;
    // Before the first add there is no window to move; add places it at this home when it makes
    // it.
    if (window_)
        placeAtHome();
}

void DesktopTrayIcon::placeAtHome() {
    const QScreen* screen = QGuiApplication::screenAt(home_);
    // A home whose window rectangle is not wholly on the screen under its corner is replaced by a
    // spot 12 pixels in from the lower right of the primary available area. With 1280 by 800 the
    // bottom right is (1279, 799), which gives (1223, 743).
    if (!screen || !screen->geometry().contains(QRect(home_, window_->size()))) {
        // Beside the lower right corner, where a notification area would be.
        const QScreen* primary = QGuiApplication::primaryScreen();
        const QRect area = primary ? primary->availableGeometry() : QRect(0, 0, 1280, 800);
        home_ = area.bottomRight() - QPoint(TrayIconWindow::kSide + 12, TrayIconWindow::kSide + 12);
    }
    window_->move(home_);
}

HoverSource chooseHoverSource(bool embeddedWindow, bool placeKnown) {
    if (embeddedWindow)
        return HoverSource::EmbeddedWindow;
    return placeKnown ? HoverSource::PointerPoll : HoverSource::None;
}

class SystemTrayIcon::EmbeddedFilter : public QObject {
public:
    explicit EmbeddedFilter(SystemTrayIcon* owner) : owner_(owner) {}
    bool eventFilter(QObject*, QEvent* event) override {
        owner_->eventFilterOnIcon(event);
        // Returning false lets every event go on to the tray window; the filter only watches.
        return false;
    }

private:
    SystemTrayIcon* owner_;
};

SystemTrayIcon::SystemTrayIcon() : filter_(new EmbeddedFilter(this)) {
    hover_.setInterval(kHoverFarPollMs);
    // Polling starts at the slow interval; watchHover shortens it while the pointer is near.
    QObject::connect(&hover_, &QTimer::timeout, [this] { watchHover(); });
}

SystemTrayIcon::~SystemTrayIcon() {
    // The filter is taken off a still-living embedded window before it is deleted.
    if (embedded_)
        embedded_->removeEventFilter(filter_);
    delete icon_;
    delete filter_;
}

bool SystemTrayIcon::eventFilterOnIcon(QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        // As over the desktop icon: a report may rebuild the memo.
        if (!lastMove_.isValid() || lastMove_.elapsed() >= kMoveReportMs) {
            lastMove_.start();
            deliver(TrayMouse::Moved);
        }
        break;
    default:
        break;
    }
    return false;
}

void SystemTrayIcon::listenTo(QWidget* window) {
    // Listening to the same window again is a no-op, so no second filter or destroyed connection
    // is added.
    if (embedded_ == window)
        return;
    if (embedded_)
        embedded_->removeEventFilter(filter_);
    embedded_ = window;
    if (window) {
        window->setMouseTracking(true);
        window->installEventFilter(filter_);
        // A tray that restarts makes the window anew: look for the new one.
        QObject::connect(window, &QObject::destroyed, filter_, [this] {
            embedded_ = nullptr;
            searches_ = 0;
            chooseSource();
        });
    }
    chooseSource();
}

// The embedded window, once the tray has taken the icon in, else where the
// host says the icon is. A host that says neither within a few looks is not
// asked again until the icon is used.
void SystemTrayIcon::chooseSource() {
    if (!embedded_ && icon_) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // QSystemTrayIconSys is the toolkit's window inside an X11 tray. listenTo installs the
            // filter and re-enters chooseSource with embedded_ set.
            if (w->inherits("QSystemTrayIconSys")) {
                listenTo(w);
                return;
            }
        }
    }
    const bool placeKnown = icon_ && icon_->geometry().isValid();
    source_ = chooseHoverSource(embedded_ != nullptr, placeKnown);
    constexpr int kSearches = 5;
    // The count rises only while the icon is shown and not embedded. The call from add is the
    // first look, and each poll under source None makes the next. So after four polls that find
    // nothing, the fifth stops the timer unless the place becomes known.
    const bool search = !embedded_ && shown_ && ++searches_ <= kSearches;
    if (source_ == HoverSource::PointerPoll || search) {
        if (!hover_.isActive())
            hover_.start();
    } else {
        hover_.stop();
    }
}

bool SystemTrayIcon::add(const QString& pictureFile, const QString& tip) {
    if (!icon_) {
        icon_ = new QSystemTrayIcon;
        QObject::connect(icon_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason r) {
            // A click while nothing watches moves restarts the search, since the tray may have
            // embedded the icon or begun reporting its place.
            if (source_ == HoverSource::None) {
                searches_ = 0;
                chooseSource();
            }
            switch (r) {
            case QSystemTrayIcon::Trigger:
                deliver(TrayMouse::LeftUp);
                break;
            case QSystemTrayIcon::DoubleClick:
                deliver(TrayMouse::LeftDoubleClick);
                break;
            case QSystemTrayIcon::Context:
                deliver(TrayMouse::RightUp);
                break;
            default:
                break;
            }
        });
    }
    icon_->setIcon(QIcon(pictureFile));
    icon_->setToolTip(cutTrayTip(tip));
    icon_->show();
    shown_ = true;
    // Each add gives a fresh round of searches.
    searches_ = 0;
    chooseSource();
    return true;
}

void SystemTrayIcon::modify(const QString& pictureFile, const QString& tip) {
    if (!shown_ || !icon_)
        return;
    const QIcon picture(pictureFile);
    if (!picture.isNull())
        icon_->setIcon(picture);
    icon_->setToolTip(cutTrayTip(tip));
}

void SystemTrayIcon::remove() {
    // The timer stops first so that no poll runs against the hidden icon.
    hover_.stop();
    if (icon_)
        icon_->hide();
    shown_ = false;
}

QPoint SystemTrayIcon::menuPoint() const {
    return QCursor::pos();
}

QRect SystemTrayIcon::geometry() const {
    return shown_ && icon_ ? icon_->geometry() : QRect();
}

// The notification area reports clicks only; where it tells the icon's place
// (the classic X11 tray) moves over it are found by watching the pointer.
void SystemTrayIcon::watchHover() {
    if (!icon_)
        return;
    // Under any other source a poll first re-checks the source, and returns without reading the
    // pointer if it is still not polling.
    if (source_ != HoverSource::PointerPoll) {
        chooseSource();
        if (source_ != HoverSource::PointerPoll)
            return;
    }
    const QRect area = icon_->geometry();
    const QPoint at = QCursor::pos();
    // A move is reported only when the pointer is inside the icon and has moved since the last
    // poll, so a resting pointer reports once.
    if (area.isValid() && area.contains(at) && at != lastHover_)
        deliver(TrayMouse::Moved);
    lastHover_ = at;
    // Each look at the pointer is a round trip to the display: quick only
    // while the pointer is near the icon, slow while it is far or the area
    // does not say where the icon is.
    const bool near = area.isValid() &&
                      area.adjusted(-kHoverNearPx, -kHoverNearPx, kHoverNearPx, kHoverNearPx).contains(at);
    const int interval = near ? kHoverPollMs : kHoverFarPollMs;
    if (hover_.interval() != interval)
        hover_.setInterval(interval);
    // The tray may take the icon in later (it started after the program).
    chooseSource();
}

bool isTrayIconWindow(const QWidget* window) {
    // Ours is recognised by the object name its constructor sets, the toolkit's by its class.
    return window && (window->objectName() == QLatin1String("TrayIconWindow") ||
                      window->inherits("QSystemTrayIconSys"));
}

std::unique_ptr<TrayIcon> makeDesktopTrayIcon() {
    // Availability is checked once, when the icon is made.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return std::make_unique<SystemTrayIcon>();
    return std::make_unique<DesktopTrayIcon>();
}

} // namespace rupa::platform
