#pragma once
// Window positions are kept under window name + "Top"/"Left", in twips, as
// the text of a single-precision number.
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

namespace rupa {

void saveFormPosition(const QString& windowName, double topTwips, double leftTwips);
// The stored position; the current one where nothing is stored.
QPointF loadFormPosition(const QString& windowName, double currentTopTwips, double currentLeftTwips);

// The shortest text that reads back as the same single-precision number.
QString singleText(double value);

// Where a window restored from a stored place (pixels, its frame) can stand so
// that the user reaches it, among the available areas of the screens now
// present. It stays where it is while its top band (the kTitleBandHeight
// pixels where the title is) shows on one screen over at least
// kReachableWidth by kReachableHeight pixels (less for a smaller window): a
// place partly past an edge is kept. Otherwise (a screen
// removed, a place stored far off) it moves onto the screen it overlaps most,
// or the nearest one, as far as needed to lie on it whole; a window larger
// than that screen puts its top-left corner there. Without screens the place
// is kept.
inline constexpr int kReachableWidth = 48;
inline constexpr int kReachableHeight = 10;
inline constexpr int kTitleBandHeight = 20;
QPoint reachablePlace(const QRect& window, const QList<QRect>& screens);

// A framed window is kept by the top-left of its client area (geometry, in
// pixels): the desktop adds its frame around the place the program asks for,
// so a frame's place stored and handed back as the client's would creep by
// the frame's size with every save.
QPoint storedWindowPlace(const QRect& geometry);
// Where the client area of a window of size goes back to from a stored place:
// kept, or moved as little as needed so that its frame (its margins around
// the client area; none while the desktop has not framed it) is reachable.
QPoint restoredWindowPlace(const QPoint& stored, const QSize& size, const QMargins& frame,
                           const QList<QRect>& screens);

} // namespace rupa
