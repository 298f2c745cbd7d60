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
