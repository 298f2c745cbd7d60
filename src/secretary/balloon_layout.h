#pragma once
// Where the speech balloon stands and what shape it has. The balloon is
// anchored to a screen corner: a stored value ≥ 0 measures its left (top)
// edge from the screen's left (top), a negative one its right (bottom) edge
// back from the screen's right (bottom); the tail points into that corner.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>

namespace rupa {

struct BalloonAnchor {
    int left = -195; // twips, SerifuLeft
    int top = -900;  // twips, SerifuTop
};

struct ScreenTwips {
    QSize pixels;
    int twipsX = 15;
    int twipsY = 15;
    int widthTwips() const { return pixels.width() * twipsX; }
    int heightTwips() const { return pixels.height() * twipsY; }
};

// The stored anchor; a positive value beyond the screen's middle is turned
// into its negative form (an anchor written for the right or bottom edge).
BalloonAnchor readBalloonPlace(int leftdef, int topdef, const ScreenTwips& screen);

struct BalloonLayout {
    QRect window; // pixels on the screen
    int radius = 16;
    bool tailRight = true;
    bool tailBottom = true;
    QRect body;                 // within the window
    std::array<QPoint, 3> tail; // within the window; tail[1] is the anchor corner
    QPoint label;               // top-left of the text within the window
};

// Corner radius of a window of that height: 16, or less for a low one.
int balloonRadius(int windowHeight);
BalloonLayout layoutBalloon(QSize label, const BalloonAnchor& anchor, const ScreenTwips& screen);

// The anchor of a balloon the user has dropped at window (pixels): the
// nearer corner of each axis decides.
BalloonAnchor anchorAfterDrag(QRect window, const ScreenTwips& screen);

// How an anchor value is stored: decimal, a value ≥ 0 with one leading blank.
QString storedAnchor(int twips);

} // namespace rupa
