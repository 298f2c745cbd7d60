#include "secretary/balloon_layout.h"

#include "app/vb.h"

namespace rupa {

namespace {
constexpr int kMargin = 24; // window = label + 24 px each way
constexpr int kInset = 8;   // the body leaves this much room for the tail

int positiveToNegative(int value, int whole) {
    return value > 0 && value > whole / 2 ? value - whole : value;
}
} // namespace

BalloonAnchor readBalloonPlace(int leftdef, int topdef, const ScreenTwips& screen) {
    return {positiveToNegative(leftdef, screen.widthTwips()),
            positiveToNegative(topdef, screen.heightTwips())};
}

int balloonRadius(int windowHeight) {
    return windowHeight > 39 ? 16 : (windowHeight - 8) / 2;
}

BalloonLayout layoutBalloon(QSize label, const BalloonAnchor& anchor, const ScreenTwips& screen) {
    BalloonLayout b;
    const int w = label.width() + kMargin;
    const int h = label.height() + kMargin;
    const int leftTw = anchor.left >= 0 ? anchor.left : anchor.left + screen.widthTwips() - w * screen.twipsX;
    const int topTw = anchor.top >= 0 ? anchor.top : anchor.top + screen.heightTwips() - h * screen.twipsY;
    b.window = QRect(leftTw / screen.twipsX, topTw / screen.twipsY, w, h);
    b.radius = balloonRadius(h);
    b.tailRight = anchor.left < 0;
    b.tailBottom = anchor.top < 0;
    b.body = QRect(b.tailRight ? 0 : kInset, b.tailBottom ? 0 : kInset, w - kInset, h - kInset);
    b.label = b.body.topLeft() + QPoint(kInset, kInset);
    // Drawn for the lower right corner and mirrored into the anchor's corner.
    const int r = b.radius;
    const std::array<QPoint, 3> lowerRight{QPoint(w - 11, h - r - 8), QPoint(w, h),
                                           QPoint(w - r - 8, h - 11)};
    for (size_t i = 0; i < 3; ++i) {
        const QPoint p = lowerRight[i];
        b.tail[i] = QPoint(b.tailRight ? p.x() : w - p.x(), b.tailBottom ? p.y() : h - p.y());
    }
    return b;
}

BalloonAnchor anchorAfterDrag(QRect window, const ScreenTwips& screen) {
    const int left = std::max(0, window.left()) * screen.twipsX;
    const int top = std::max(0, window.top()) * screen.twipsY;
    const int right = left + window.width() * screen.twipsX;
    const int bottom = top + window.height() * screen.twipsY;
    BalloonAnchor a;
    a.left = right > screen.widthTwips() / 2 ? right - screen.widthTwips() : left;
    a.top = bottom > screen.heightTwips() / 2 ? bottom - screen.heightTwips() : top;
    return a;
}

QString storedAnchor(int twips) {
    return Str(twips);
}

} // namespace rupa
