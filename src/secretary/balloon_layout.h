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
#include <vector>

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
// The shape of a balloon window standing at window with its tail in the named corner.
BalloonLayout shapeBalloon(QRect window, bool tailRight, bool tailBottom);

// What a balloon next to the tray icon has to fit around (all screen pixels).
struct BalloonSurroundings {
    QRect icon;               // the tray icon; invalid when the desktop does not tell
    QRect area;               // the usable part of the screen the icon is on
    std::vector<QRect> avoid; // windows the balloon must not cover (calendar, memo)
    bool iconGuessed = false; // icon is where the tray is thought to be, the desktop not having told yet
};

struct BalloonPlace {
    QRect window;
    bool tailRight = true;  // the tail stands on the right side (the icon is to the right)
    bool tailBottom = true; // the tail stands at the bottom (the icon is below)
};

// Where a balloon window of size stands so that its tail points at the icon:
// on the side of the icon where it fits in the area, clear of the windows to
// avoid when any such place exists (else over as little of them as can be),
// and as close to the icon as that allows.
BalloonPlace placeBesideIcon(QSize window, const BalloonSurroundings& around);

// The anchor of a balloon the user has dropped at window (pixels): the
// nearer corner of each axis decides.
BalloonAnchor anchorAfterDrag(QRect window, const ScreenTwips& screen);

// How an anchor value is stored: decimal, a value ≥ 0 with one leading blank.
QString storedAnchor(int twips);

} // namespace rupa
