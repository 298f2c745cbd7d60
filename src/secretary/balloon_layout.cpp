/*
 * Works out where the speech balloon stands and what shape it has, in twips and pixels.
 * readBalloonPlace turns a stored anchor into corner form, layoutBalloon sizes the window from the
 * label and places it from that corner, and shapeBalloon derives the body, corner radius, text
 * position and a tail triangle mirrored into the anchored corner. placeBesideIcon instead tries
 * rectangles around a tray icon and keeps the one, clamped into the screen, that covers least of
 * the windows to avoid and the icon, nearest the icon. anchorAfterDrag turns a dropped window back
 * into an anchor to store.
 */
#include "secretary/balloon_layout.h"

#include "app/vb.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace rupa {

namespace {
constexpr int kMargin = 24; // window = label + 24 px each way
constexpr int kInset = 8;   // the body leaves this much room for the tail

// A positive value past the middle becomes its distance from the far edge: 15000 on a 19200-twip
// screen gives -4200; zero and negatives pass unchanged.
int positiveToNegative(int value, int whole) {
    return value > 0 && value > whole / 2 ? value - whole : value;
}
} // namespace

BalloonAnchor readBalloonPlace(int leftdef, int topdef, const ScreenTwips& screen) {
    return {positiveToNegative(leftdef, screen.widthTwips()),
            positiveToNegative(topdef, screen.heightTwips())};
}

// Below 40 pixels high the radius shrinks with the height: height 30 gives (30 − 8) / 2 = 11.
int balloonRadius(int windowHeight) {
    return windowHeight > 39 ? 16 : (windowHeight - 8) / 2;
}

BalloonLayout layoutBalloon(QSize label, const BalloonAnchor& anchor, const ScreenTwips& screen) {
    const int w = label.width() + kMargin;
    const int h = label.height() + kMargin;
    // A negative anchor puts the right edge that far in from the screen's right: -195 on a
    // 1280-pixel screen (19200 twips) with a 200-pixel window gives 19200 − 195 − 3000 = 16005
    // twips, pixel 1067.
    const int leftTw = anchor.left >= 0 ? anchor.left : anchor.left + screen.widthTwips() - w * screen.twipsX;
    const int topTw = anchor.top >= 0 ? anchor.top : anchor.top + screen.heightTwips() - h * screen.twipsY;
    // The tail goes into the anchored corner: right when anchored from the right edge, bottom when
    // from the bottom.
    return shapeBalloon(QRect(leftTw / screen.twipsX, topTw / screen.twipsY, w, h), anchor.left < 0,
                        anchor.top < 0);
}

BalloonLayout shapeBalloon(QRect window, bool tailRight, bool tailBottom) {
    BalloonLayout b;
    const int w = window.width();
    const int h = window.height();
    b.window = window;
    b.radius = balloonRadius(h);
    b.tailRight = tailRight;
    b.tailBottom = tailBottom;
    // The 8-pixel strip on the tail's side is left out of the body, so the tail's tip at the
    // window corner stands outside it.
    b.body = QRect(b.tailRight ? 0 : kInset, b.tailBottom ? 0 : kInset, w - kInset, h - kInset);
    b.label = b.body.topLeft() + QPoint(kInset, kInset);
    // Drawn for the lower right corner and mirrored into the anchor's corner.
    const int r = b.radius;
    // The middle point is the window's own corner; the other two stand 11 pixels in from one edge
    // and r + 8 from the other.
    const std::array<QPoint, 3> lowerRight{QPoint(w - 11, h - r - 8), QPoint(w, h),
                                           QPoint(w - r - 8, h - 11)};
    for (size_t i = 0; i < 3; ++i) {
        const QPoint p = lowerRight[i];
        // Mirroring x to w − x and y to h − y moves the triangle into the left or top corner.
        b.tail[i] = QPoint(b.tailRight ? p.x() : w - p.x(), b.tailBottom ? p.y() : h - p.y());
    }
    return b;
}

namespace {

constexpr int kIconGap = 2; // between the tail's tip and the icon

// Moves a window into the area; one larger than the area keeps its top left in it.
QRect clampInto(QRect w, QRect area) {
    // Right and bottom are fixed first and left and top last, so a window larger than the area
    // ends with its top left inside it.
    if (w.right() > area.right())
        w.moveRight(area.right());
    if (w.bottom() > area.bottom())
        w.moveBottom(area.bottom());
    if (w.left() < area.left())
        w.moveLeft(area.left());
    if (w.top() < area.top())
        w.moveTop(area.top());
    return w;
}

// Overlaps are summed per window, so a spot under two overlapping windows counts twice.
qint64 coveredArea(QRect w, const std::vector<QRect>& others) {
    qint64 sum = 0;
    for (const QRect& o : others) {
        const QRect c = w.intersected(o);
        if (!c.isEmpty())
            sum += qint64(c.width()) * c.height();
    }
    return sum;
}

// The window corner nearest to p.
QPoint nearestCorner(QRect w, QPoint p) {
    // right() + 1 and bottom() + 1 are the outer edges, where a tail tip drawn at (w, h) lands.
    return {std::abs(w.left() - p.x()) < std::abs(w.right() + 1 - p.x()) ? w.left() : w.right() + 1,
            std::abs(w.top() - p.y()) < std::abs(w.bottom() + 1 - p.y()) ? w.top() : w.bottom() + 1};
}

} // namespace

BalloonPlace placeBesideIcon(QSize size, const BalloonSurroundings& around) {
    const QRect icon = around.icon;
    const QPoint c = icon.center();
    const int w = size.width(), h = size.height();
    // Beside the icon with the tail corner on it: above or below its middle
    // (a panel along the top or bottom), left or right of it (a panel along a side).
    std::vector<QRect> tries;
    // Eight first tries, two per quadrant: one above or below the icon with a vertical edge at its
    // centre, one left or right of it with a horizontal edge at its centre.
    for (bool leftOf : {true, false}) {
        const int diagLeft = leftOf ? c.x() - w : c.x();
        const int sideLeft = leftOf ? icon.left() - kIconGap - w : icon.right() + 1 + kIconGap;
        for (bool above : {true, false}) {
            const int diagTop = above ? icon.top() - kIconGap - h : icon.bottom() + 1 + kIconGap;
            const int sideTop = above ? c.y() - h : c.y();
            tries.emplace_back(diagLeft, diagTop, w, h);
            tries.emplace_back(sideLeft, sideTop, w, h);
        }
    }
    // The same places pushed away from the icon until they clear a window in the way.
    const size_t base = tries.size();
    // Each first try that meets a window to avoid adds two more, one pushed sideways past it and
    // one up or down; min and max only let a push go further from the icon.
    for (size_t i = 0; i < base; ++i) {
        for (const QRect& o : around.avoid) {
            QRect t = tries[i];
            if (!t.intersects(o))
                continue;
            const bool leftOf = t.center().x() < c.x();
            const bool above = t.center().y() < c.y();
            QRect sideways = t, upDown = t;
            if (leftOf)
                sideways.moveRight(std::min(t.right(), o.left() - 1 - kIconGap));
            else
                sideways.moveLeft(std::max(t.left(), o.right() + 1 + kIconGap));
            if (above)
                upDown.moveBottom(std::min(t.bottom(), o.top() - 1 - kIconGap));
            else
                upDown.moveTop(std::max(t.top(), o.bottom() + 1 + kIconGap));
            tries.push_back(sideways);
            tries.push_back(upDown);
        }
    }
    // The icon itself is never covered either.
    std::vector<QRect> keepClear = around.avoid;
    // The icon is scored as covered but never pushes tries away.
    keepClear.push_back(icon);
    BalloonPlace best;
    qint64 bestCover = std::numeric_limits<qint64>::max();
    int bestDistance = std::numeric_limits<int>::max();
    for (const QRect& t : tries) {
        const QRect placed = clampInto(t, around.area);
        const qint64 cover = coveredArea(placed, keepClear);
        const int distance = (nearestCorner(placed, c) - c).manhattanLength();
        // Strictly less, so among equal scores the earliest try wins and the first eight come
        // before the pushed ones.
        if (cover < bestCover || (cover == bestCover && distance < bestDistance)) {
            bestCover = cover;
            bestDistance = distance;
            best.window = placed;
        }
    }
    // Taken from the chosen window after clamping, so a window clamped across the icon's centre
    // turns its tail.
    best.tailRight = best.window.center().x() < c.x();
    best.tailBottom = best.window.center().y() < c.y();
    return best;
}

BalloonAnchor anchorAfterDrag(QRect window, const ScreenTwips& screen) {
    // Negative positions count as 0, so a window dragged past the left or top edge is stored from
    // that edge.
    const int left = std::max(0, window.left()) * screen.twipsX;
    const int top = std::max(0, window.top()) * screen.twipsY;
    const int right = left + window.width() * screen.twipsX;
    const int bottom = top + window.height() * screen.twipsY;
    BalloonAnchor a;
    // A far edge past the middle stores that edge as a negative: on a 1280-pixel screen a
    // 200-pixel window at 1000 gives 18000 − 19200 = -1200.
    a.left = right > screen.widthTwips() / 2 ? right - screen.widthTwips() : left;
    a.top = bottom > screen.heightTwips() / 2 ? bottom - screen.heightTwips() : top;
    return a;
}

QString storedAnchor(int twips) {
    return Str(twips);
}

} // namespace rupa
