/*
 * Stores window positions as single-precision texts and computes where a restored window can stand
 * so its title band can be reached. reachablePlace keeps a place whose top band shows enough on
 * some screen; otherwise it picks the screen overlapping the window most, ties going to the one
 * nearest its centre, and clamps the window onto it. restoredWindowPlace runs this on the framed
 * rectangle and hands back the client area's top-left.
 */
#include "app/form_position.h"

#include "app/settings_store.h"
#include "app/vb.h"

#include <algorithm>
#include <cmath>

namespace rupa {

QString singleText(double value) {
    // Narrowing to float and printing seven significant digits makes the text read back as the
    // same single-precision value.
    return QString::number(float(value), 'g', 7);
}

void saveFormPosition(const QString& windowName, double topTwips, double leftTwips) {
    saveDataSetting(windowName + QStringLiteral("Top"), singleText(topTwips));
    saveDataSetting(windowName + QStringLiteral("Left"), singleText(leftTwips));
}

QPointF loadFormPosition(const QString& windowName, double currentTopTwips, double currentLeftTwips) {
    const double top = Val(dataSetting(windowName + QStringLiteral("Top"), singleText(currentTopTwips)));
    const double left = Val(dataSetting(windowName + QStringLiteral("Left"), singleText(currentLeftTwips)));
    return QPointF(left, top);
}

namespace {

bool topBandShows(const QRect& window, const QRect& screen) {
    // The band is the window's full width and at most its top kTitleBandHeight pixels.
    const QRect band(window.topLeft(), QSize(window.width(), std::min(window.height(), kTitleBandHeight)));
    const QRect shown = band & screen;
    // A 300 by 200 window needs at least 48 by 10 pixels of its band shown; one only 30 wide needs
    // just 30.
    return shown.height() >= std::min(window.height(), kReachableHeight) &&
           shown.width() >= std::min(window.width(), kReachableWidth);
}

qint64 area(const QRect& r) {
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// How far a point lies from a rectangle (0 inside it).
double distance(const QPoint& p, const QRect& r) {
    const int dx = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
    const int dy = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
    return std::hypot(double(dx), double(dy));
}

int fitInto(int at, int length, int from, int span) {
    // A window at 1900, 400 wide, on a screen from 0 spanning 1920 is clamped to 1520; one wider
    // than the span goes to the screen's start.
    return length >= span ? from : std::clamp(at, from, from + span - length);
}

} // namespace

QPoint reachablePlace(const QRect& window, const QList<QRect>& screens) {
    const QRect* target = nullptr;
    for (const QRect& s : screens) {
        if (s.isEmpty())
            continue;
        if (topBandShows(window, s))
            return window.topLeft();
        // Empty screens never become the target, so the target stays null only when every screen
        // is empty.
        if (!target || area(window & s) > area(window & *target) ||
            (area(window & s) == area(window & *target) &&
             distance(window.center(), s) < distance(window.center(), *target)))
            target = &s;
    }
    if (!target)
        return window.topLeft();
    return QPoint(fitInto(window.x(), window.width(), target->x(), target->width()),
                  fitInto(window.y(), window.height(), target->y(), target->height()));
}

QPoint storedWindowPlace(const QRect& geometry) {
    return geometry.topLeft();
}

QPoint restoredWindowPlace(const QPoint& stored, const QSize& size, const QMargins& frame,
                           const QList<QRect>& screens) {
    // The check runs on the frame so the title bar must be reachable; adding the frame's left and
    // top turns the result back into the client's place.
    const QPoint framePlace = reachablePlace(QRect(stored, size).marginsAdded(frame), screens);
    return framePlace + QPoint(frame.left(), frame.top());
}

} // namespace rupa
