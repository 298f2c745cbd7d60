#include "secretary/balloon_layout.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

const ScreenTwips k1024{QSize(1024, 768), 15, 15};

TEST(BalloonLayout, StoredAnchorsBeyondTheMiddleCountFromTheFarEdge) {
    struct Case {
        int stored, expected;
    };
    // 1024 px = 15 360 twips; its middle is 7 680.
    for (const Case& c : {Case{900, 900}, Case{7680, 7680}, Case{7681, 7681 - 15360},
                          Case{14000, 14000 - 15360}, Case{-195, -195}, Case{0, 0}}) {
        EXPECT_EQ(readBalloonPlace(c.stored, -900, k1024).left, c.expected) << c.stored;
    }
    EXPECT_EQ(readBalloonPlace(0, 6000, k1024).top, 6000 - 768 * 15);
    EXPECT_EQ(readBalloonPlace(0, 5760, k1024).top, 5760);
}

TEST(BalloonLayout, WindowSizeCornerAndTail) {
    // The default anchor: lower right, 13 px from the right edge and 60 px from the bottom.
    const BalloonLayout b = layoutBalloon(QSize(200, 50), {-195, -900}, k1024);
    EXPECT_EQ(b.window, QRect(1024 - 13 - 224, 768 - 60 - 74, 224, 74));
    EXPECT_TRUE(b.tailRight);
    EXPECT_TRUE(b.tailBottom);
    EXPECT_EQ(b.radius, 16);
    EXPECT_EQ(b.body, QRect(0, 0, 216, 66));
    EXPECT_EQ(b.label, QPoint(8, 8));
    EXPECT_EQ(b.tail[0], QPoint(224 - 11, 74 - 16 - 8));
    EXPECT_EQ(b.tail[1], QPoint(224, 74));
    EXPECT_EQ(b.tail[2], QPoint(224 - 16 - 8, 74 - 11));

    const BalloonLayout topLeft = layoutBalloon(QSize(200, 50), {900, 300}, k1024);
    EXPECT_EQ(topLeft.window.topLeft(), QPoint(60, 20));
    EXPECT_FALSE(topLeft.tailRight);
    EXPECT_FALSE(topLeft.tailBottom);
    EXPECT_EQ(topLeft.body, QRect(8, 8, 216, 66));
    EXPECT_EQ(topLeft.label, QPoint(16, 16));
    EXPECT_EQ(topLeft.tail[1], QPoint(0, 0));
    EXPECT_EQ(topLeft.tail[0], QPoint(11, 16 + 8));
}

TEST(BalloonLayout, LowBalloonsGetSmallerCorners) {
    EXPECT_EQ(balloonRadius(38), 15);
    EXPECT_EQ(balloonRadius(39), 15);
    EXPECT_EQ(balloonRadius(40), 16);
    EXPECT_EQ(balloonRadius(30), 11);
    EXPECT_EQ(layoutBalloon(QSize(100, 14), {-195, -900}, k1024).radius, 15);
}

TEST(BalloonLayout, DroppedBalloonTakesTheNearerCorners) {
    // Right edge left of the middle: stored with its left edge, so the tail points left.
    const BalloonAnchor left = anchorAfterDrag(QRect(100, 500, 200, 80), k1024);
    EXPECT_EQ(left.left, 1500);
    EXPECT_EQ(left.top, (580 - 768) * 15);
    EXPECT_FALSE(layoutBalloon(QSize(176, 56), left, k1024).tailRight);
    EXPECT_TRUE(layoutBalloon(QSize(176, 56), left, k1024).tailBottom);
    // Dragged partly off the top left: clamped to 0.
    const BalloonAnchor clamped = anchorAfterDrag(QRect(-30, -10, 200, 80), k1024);
    EXPECT_EQ(clamped.left, 0);
    EXPECT_EQ(clamped.top, 0);
    const BalloonAnchor right = anchorAfterDrag(QRect(700, 100, 200, 80), k1024);
    EXPECT_EQ(right.left, (900 - 1024) * 15);
    EXPECT_EQ(right.top, 1500);
    // Laid out again, the balloon stands where it was dropped.
    EXPECT_EQ(layoutBalloon(QSize(176, 56), right, k1024).window, QRect(700, 100, 200, 80));
    EXPECT_EQ(storedAnchor(right.top), QStringLiteral(" 1500"));
    EXPECT_EQ(storedAnchor(right.left), QStringLiteral("-1860"));
}

} // namespace
} // namespace rupa

namespace rupa {
namespace {

// A 1600 x 1000 screen; a balloon of 224 x 74 px.
const QSize kBalloon(224, 74);

bool tailTouches(const BalloonPlace& p, QRect icon) {
    // The tail's tip, the window corner it stands in, lies beside the icon.
    const QPoint tip(p.tailRight ? p.window.right() + 1 : p.window.left(),
                     p.tailBottom ? p.window.bottom() + 1 : p.window.top());
    return icon.adjusted(-12, -12, 12, 12).contains(tip);
}

TEST(BalloonBesideIcon, StandsOnTheSideOfTheIconWhereItFits) {
    struct Case {
        const char* name;
        QRect icon, area;
        std::vector<QRect> avoid;
        bool tailRight, tailBottom;
    };
    const QRect bottomPanel(0, 0, 1600, 970), topPanel(0, 30, 1600, 970), leftPanel(30, 0, 1570, 1000);
    const QRect calendarLowerRight(1100, 560, 500, 410);
    const QRect calendarUpperRight(1150, 30, 450, 400);
    const Case cases[] = {
        {"bottom right tray", QRect(1540, 976, 20, 20), bottomPanel, {}, true, true},
        {"top right tray", QRect(1540, 5, 20, 20), topPanel, {}, true, false},
        {"bottom left tray", QRect(40, 976, 20, 20), bottomPanel, {}, false, true},
        {"left side tray", QRect(5, 500, 20, 20), leftPanel, {}, false, true},
        {"calendar over the corner", QRect(1540, 976, 20, 20), bottomPanel, {calendarLowerRight}, true, true},
        {"calendar under a top tray", QRect(1540, 5, 20, 20), topPanel, {calendarUpperRight}, true, false},
        {"calendar and memo",
         QRect(1540, 976, 20, 20),
         bottomPanel,
         {calendarLowerRight, QRect(800, 700, 280, 270)},
         true,
         true},
        {"desktop icon window", QRect(1544, 914, 44, 44), QRect(0, 0, 1600, 1000), {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BalloonPlace p = placeBesideIcon(kBalloon, {c.icon, c.area, c.avoid});
        EXPECT_EQ(p.window.size(), kBalloon);
        EXPECT_TRUE(c.area.contains(p.window)) << p.window.x() << "," << p.window.y();
        EXPECT_FALSE(p.window.intersects(c.icon));
        for (const QRect& o : c.avoid)
            EXPECT_FALSE(p.window.intersects(o)) << p.window.x() << "," << p.window.y();
        EXPECT_EQ(p.tailRight, c.tailRight);
        EXPECT_EQ(p.tailBottom, c.tailBottom);
        if (c.avoid.empty()) {
            EXPECT_TRUE(tailTouches(p, c.icon)) << p.window.x() << "," << p.window.y();
        }
    }
}

TEST(BalloonBesideIcon, NoFreePlaceCoversAsLittleAsItCanAndASmallScreenKeepsTheTopLeft) {
    // The calendar takes all but a strip 100 px wide on the left: the balloon
    // cannot clear it and goes where it covers least.
    const QRect area(0, 0, 1600, 970);
    const QRect calendar(100, 0, 1500, 970);
    const BalloonPlace squeezed = placeBesideIcon(kBalloon, {QRect(1540, 976, 20, 20), area, {calendar}});
    EXPECT_TRUE(area.contains(squeezed.window));
    EXPECT_EQ(squeezed.window.left(), 0);
    EXPECT_TRUE(squeezed.tailRight);

    // A screen narrower than the balloon: its left edge stays on the screen,
    // and it still stands above the icon.
    const BalloonPlace narrow =
        placeBesideIcon(kBalloon, {QRect(180, 130, 16, 16), QRect(0, 0, 200, 150), {}});
    EXPECT_EQ(narrow.window.topLeft(), QPoint(0, 130 - 2 - 74));
    // Smaller both ways: the top left corner stays on the screen.
    const BalloonPlace tiny = placeBesideIcon(kBalloon, {QRect(180, 40, 16, 16), QRect(0, 0, 200, 60), {}});
    EXPECT_EQ(tiny.window.topLeft(), QPoint(0, 0));
}

TEST(BalloonBesideIcon, ShapeFollowsTheTailCorner) {
    const BalloonLayout upperLeftTail = shapeBalloon(QRect(500, 40, 224, 74), false, false);
    EXPECT_EQ(upperLeftTail.tail[1], QPoint(0, 0));
    EXPECT_EQ(upperLeftTail.body, QRect(8, 8, 216, 66));
    EXPECT_EQ(upperLeftTail.label, QPoint(16, 16));
    EXPECT_EQ(upperLeftTail.window, QRect(500, 40, 224, 74));
}

} // namespace
} // namespace rupa
