// The notice balloon: where it goes beside its anchor, how long it stays.
#include "memo/notice_window.h"

#include "support/passing_time.h"
#include "support/test_env.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace rupa {
namespace {

using namespace std::chrono_literals;

// Every case uses a 1280 × 800 screen and a 180 × 60 label, so the expected corners are the anchor
// less the label and a gap: 1200 − 264 is 180 plus 84, and 780 − 144 is 60 plus 84.
TEST(NoticePlacement, SidesFollowTheScreenEdgesAndDirection) {
    const QSize screen(1280, 800), label(180, 60);
    const struct {
        QPoint anchor;
        int direction;
        QPoint topLeft;
        // right and bottom are the expected tail flags, and each is true exactly where the
        // expected corner moved left of or above the anchor.
        bool right, bottom;
    } cases[] = {
        {{100, 100}, 0, {100, 100}, false, false},
        {{1200, 100}, 0, {1200 - 264, 100}, true, false}, // near the right edge: 84 px plus the width
        {{1200, 100}, 1, {1200 - 204, 100 - 84}, true, true},
        {{100, 780}, 0, {100, 780 - 144}, false, true},
        {{100, 30}, 3, {100, 30}, false, false}, // would leave the screen above: stays below
        {{900, 700}, 4, {696, 616}, true, true},
        {{100, 100}, 4, {100, 100}, false, false},
    };
    for (const auto& c : cases) {
        const NoticePlacement p = PlaceNotice(c.anchor, label, c.direction, screen);
        // The message names the anchor and direction, so a failure shows which case broke.
        EXPECT_EQ(p.topLeft, c.topLeft) << c.anchor.x() << "," << c.anchor.y() << " d" << c.direction;
        EXPECT_EQ(p.tailRight, c.right);
        EXPECT_EQ(p.tailBottom, c.bottom);
    }
    EXPECT_EQ(NoticeRadius(84), 16);
    EXPECT_EQ(NoticeRadius(30), 11);
    // Twenty characters give the 3000 ms that the window test below counts down.
    EXPECT_EQ(NoticeHideMs(QString(20, QLatin1Char('x'))), 3000);
}

// Showing the same text a second time must not restart its time, and moving the pointer over the
// label hides it at once.
TEST(NoticeWindow, TheSameTextKeepsItsTimeAndMovingOverItHides) {
    frmExpMes notice;
    notice.SETUP(nullptr);
    test::TestEnv env;
    test::PassingTime time(env.clock(), {&notice});
    const QString text = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    // Twenty characters stay 20 × 50 + 2000 ms.
    notice.ExpMES(text, 1500, 1500, 0, 0);
    EXPECT_TRUE(notice.isVisible());
    time.pass(2000ms);
    notice.ExpMES(text, 1500, 1500, 0, 0);
    // 2000 + 999 ms is one short of 3000 ms counted from the first show, so it is still visible.
    time.pass(999ms);
    EXPECT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.Label1->text(), text);
    // At exactly 3000 ms it hides and empties its label.
    time.pass(1ms);
    EXPECT_FALSE(notice.isVisible()) << "the same text again does not start its time afresh";
    EXPECT_TRUE(notice.Label1->text().isEmpty());

    // After hiding, the same text is shown afresh.
    notice.ExpMES(text, 1500, 1500, 0, 0);
    EXPECT_TRUE(notice.isVisible());
    // A move over the label at (3, 3) hides the balloon without waiting for its time.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(notice.Label1, &move);
    EXPECT_FALSE(notice.isVisible());
    EXPECT_TRUE(notice.Label1->text().isEmpty());
}

} // namespace
} // namespace rupa
