#include "app/form_position_window.h"

#include "app/form_position.h"
#include "app/settings_store.h"
#include "platform/screen.h"

#include <QApplication>
#include <QWidget>
#include <cmath>

namespace rupa {

namespace {

QMargins frameMargins(const QWidget& window) {
    const QRect client = window.geometry();
    const QRect frame = window.frameGeometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// A frame as most desktops draw one (a title bar of up to about 32 pixels),
// assumed before the desktop has framed any window of the program.
constexpr QMargins kAssumedFrame(4, 32, 4, 4);

// The frame the desktop puts around the window: its own once it has been
// framed, else that of another framed window of the program (the desktop
// decorates them alike), else an assumed one. Without a frame a window
// stored at the top of the screen would come back with its title bar above
// the screen, where the user cannot take hold of it.
QMargins expectedFrame(const QWidget& window) {
    QMargins own = frameMargins(window);
    if (!own.isNull() || window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return own;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w != &window && w->isVisible() && !w->windowFlags().testFlag(Qt::FramelessWindowHint)) {
            const QMargins m = frameMargins(*w);
            if (!m.isNull())
                return m;
        }
    }
    return kAssumedFrame;
}

} // namespace

void SaveFormPosition(const QWidget& window) {
    const platform::Screen& s = platform::screen();
    // A place the program cannot know would overwrite a good stored one.
    if (!s.placesWindows())
        return;
    const QPoint at = storedWindowPlace(window.geometry());
    saveFormPosition(window.objectName(), double(at.y()) * s.twipsPerPixelY(),
                     double(at.x()) * s.twipsPerPixelX());
}

namespace {

// A window the user has never placed opens over the window it was opened
// from (the active one), or in the middle of the screen: never piled at the
// screen's corner over the memo.
void placeFirstTime(QWidget& window) {
    const QWidget* opener = QApplication::activeWindow();
    const QList<QRect> screens = platform::screen().availableGeometries();
    QRect place(QPoint(), window.size());
    if (opener && opener != &window && opener->isVisible())
        place.moveCenter(opener->frameGeometry().center());
    else if (!screens.isEmpty())
        place.moveCenter(screens.first().center());
    const bool sized = window.testAttribute(Qt::WA_Resized);
    window.setGeometry(QRect(reachablePlace(place, screens), place.size()));
    window.setAttribute(Qt::WA_Resized, sized);
}

} // namespace

void LoadFormPosition(QWidget& window) {
    const platform::Screen& s = platform::screen();
    const QString name = window.objectName();
    if (dataSetting(name + QStringLiteral("Top")).isEmpty() ||
        dataSetting(name + QStringLiteral("Left")).isEmpty()) {
        placeFirstTime(window);
        return;
    }
    const QRect client = window.geometry();
    const QPointF twips = loadFormPosition(window.objectName(), double(client.y()) * s.twipsPerPixelY(),
                                           double(client.x()) * s.twipsPerPixelX());
    const QPoint at(int(std::lround(twips.x() / s.twipsPerPixelX())),
                    int(std::lround(twips.y() / s.twipsPerPixelY())));
    // A place stored on a screen since removed, or far off, is brought back.
    const QPoint place =
        restoredWindowPlace(at, client.size(), expectedFrame(window), s.availableGeometries());
    // The client area is placed, as it was stored (a move would place the
    // frame once the window has one, and the client while it has none); the
    // size is left to the window's own rules.
    const bool sized = window.testAttribute(Qt::WA_Resized);
    window.setGeometry(QRect(place, client.size()));
    window.setAttribute(Qt::WA_Resized, sized);
}

void placeOverOpener(QWidget& window, const QWidget* opener) {
    if (!opener)
        return;
    window.adjustSize();
    QRect place(QPoint(), window.size());
    place.moveCenter(opener->frameGeometry().center());
    window.move(reachablePlace(place, platform::screen().availableGeometries()));
}

} // namespace rupa
