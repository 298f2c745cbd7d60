/*
 * A frameless, always-on-top tool window that shows a month calendar over the matching patch of a
 * composed desktop picture, so the user can drag it to the spot the wallpaper should get it. The
 * constructor works out the screen geometry, composes the desktop image and lays out the stored
 * month. paintEvent draws the see-through look at the window's current place. A drag release or a
 * right click leads to askPlace, whose Yes stores the place in twips and calls UMEKOMI. The window
 * deletes itself when closed.
 */
#include "calendar/toumei_window.h"

#include "app/settings_store.h"
#include "calendar/wallpaper_commands.h"
#include "calendar/wallpaper_painting.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/screen.h"
#include "platform/wallpaper.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace rupa {

namespace {

// Text that does not parse as a number gives 0.0, placing the window at the screen's top left.
double storedPlace(const char* key) {
    return dataSetting(QString::fromLatin1(key), QStringLiteral("0")).toDouble();
}

} // namespace

frmToumei::frmToumei(bool silent) : QWidget(nullptr), silent_(silent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("frmToumei"));
    setAccessibleName(QStringLiteral("壁紙に埋め込むカレンダー"));
    setAccessibleDescription(QStringLiteral("ドラッグして場所を選び、右クリックで壁紙に埋め込みます。"));
    if (wallpaperHooks().title)
        setWindowTitle(wallpaperHooks().title());
    if (wallpaperHooks().icon)
        setWindowIcon(wallpaperHooks().icon());
    setCursor(Qt::OpenHandCursor);

    const platform::Screen& screen = platform::screen();
    screen_ = screen.geometry();
    // Kept at least 1 because PlaceToumei divides by it and askPlace multiplies by it.
    twips_ = std::max(1, screen.twipsPerPixelX());
    // Falls back to 1.0 when there is no application object or primary screen.
    ratio_ =
        qApp && QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    const ToumeiGeometry g =
        PlaceToumei(screen_, ratio_, twips_, storedPlace("ToumeiTop"), storedPlace("ToumeiLeft"));
    const ComposedDesktop composed =
        ComposeDesktop(PlanDesktop(platform::toDesktopValues(platform::wallpaper().current()), g.picture));
    desktop_ = composed.image;
    // A missing wallpaper is reported only when not silent; the composed image is used as it came
    // out.
    if (composed.missing && !silent_)
        platform::MsgBox(WallpaperTexts::wallpaperMissing, platform::MsgButtons::Ok,
                         platform::MsgIcon::Critical, title());

    const int year = dataSettingInt(QStringLiteral("ToumeiYear"), 1999);
    // The month is clamped to 1..12; the year is taken as stored.
    const int month = std::clamp(dataSettingInt(QStringLiteral("ToumeiMonth"), 1), 1, 12);
    pictureTwips_ = g.pictureTwips;
    plan_ = LayToumeiMonth(year, month, ReadToumeiSettings(pictureTwips_));
    // plan_ is laid out with pictureTwips, which is twips per device pixel, so its window size is
    // in device pixels. Dividing by ratio gives the logical size: at ratio 2 the widget is half as
    // many logical pixels.
    setFixedSize((QSizeF(plan_.window) / ratio_).toSize());
    move(g.window);
    // header[0] holds the month number, padded and so trimmed here; header[2] holds the four-digit
    // year or the traditional month name.
    setAccessibleDescription(accessibleDescription() + QLatin1Char(' ') + plan_.header[2].label.caption +
                             QLatin1Char(' ') + plan_.header[0].label.caption.trimmed() +
                             QStringLiteral("月"));
}

QString frmToumei::title() const {
    return wallpaperHooks().title ? wallpaperHooks().title() : QString();
}

QPoint frmToumei::desktopPlace() const {
    return PictureOffset(pos(), screen_, ratio_);
}

// Each paint rebuilds the look from desktop_ at the current place. The device pixel ratio makes
// drawImage show the device-pixel image at logical size.
void frmToumei::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QImage look = SeeThroughLook(desktop_, desktopPlace(), plan_, pictureTwips_);
    look.setDevicePixelRatio(ratio_);
    p.drawImage(QPoint(0, 0), look);
}

void frmToumei::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        // grab_ keeps the cursor's offset from the window corner, so the window does not jump
        // under the cursor while dragging.
        grab_ = event->globalPosition().toPoint() - pos();
        setCursor(Qt::ClosedHandCursor);
    } else if (event->button() == Qt::RightButton) {
        askPlace();
    }
}

void frmToumei::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_)
        move(event->globalPosition().toPoint() - grab_);
}

void frmToumei::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left release that ends a drag asks. update schedules a repaint of the final place.
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    update();
    askPlace();
}

void frmToumei::askPlace() {
    // The question must not hide behind a window that stays on top.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // Changing a window flag hides the window in Qt, so show makes it visible again.
    show();
    const platform::MsgResult answer =
        platform::MsgBox(WallpaperTexts::placeQuestion(), platform::MsgButtons::YesNoCancel,
                         platform::MsgIcon::Question, title());
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    // Cancel closes, and so deletes, the window; No leaves it floating to be dragged again.
    if (answer == platform::MsgResult::Cancel) {
        close();
    } else if (answer == platform::MsgResult::Yes) {
        // Logical pixels from the screen corner times twips per pixel, the inverse of
        // PlaceToumei's division, so the next window comes up at the same spot to within rounding.
        const QPoint place = pos() - screen_.topLeft();
        saveDataSetting(QStringLiteral("ToumeiTop"), QString::number(place.y() * twips_));
        saveDataSetting(QStringLiteral("ToumeiLeft"), QString::number(place.x() * twips_));
        UMEKOMI();
    }
}

// desktop_ is replaced by the embedded picture before writing. A failed write is reported, yet the
// path is still handed to the wallpaper setter. The window closes in every case, and the result is
// true only when both the write and the set succeeded.
bool frmToumei::UMEKOMI() {
    const QString file = ComposedWallpaperPath();
    desktop_ = EmbedCalendar(desktop_, desktopPlace(), plan_, pictureTwips_);
    const platform::FileIoResult written = platform::replaceFileBytes(file, BitmapBytes(desktop_));
    if (!written.ok() && !silent_)
        platform::MsgBox(WallpaperTexts::cannotChange, platform::MsgButtons::Ok, platform::MsgIcon::None,
                         title());
    const platform::WallpaperSetResult set = platform::wallpaper().set(file);
    if (!set.notice.isEmpty() && !silent_)
        platform::MsgBox(set.notice, platform::MsgButtons::Ok, platform::MsgIcon::Information, title());
    close();
    return written.ok() && set.ok;
}

} // namespace rupa
