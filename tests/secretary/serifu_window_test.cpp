/*
 * Drives frmSerifu, the speech-balloon window, through its hooks and a controllable clock. The
 * tests check where a line goes (balloon, calendar tip or another outlet), how long it stays, how
 * the tray face animates, where the balloon is placed and stored, and how the farewell buttons
 * steer program exit. Each test builds the window from the fixture's hooks, which record every
 * callback into fixture fields, calls SETSERIFU, then advances time with PassingTime so the
 * window's timers fire in order. Stored places are kept at 15 units per pixel against a fixed
 * 1024×768 screen.
 */
#include "secretary/serifu_window.h"

#include "app/globals.h"
#include "app/ini_file.h"
#include "app/settings_store.h"
#include "platform/screen.h"
#include "shell/shell.h"
#include "support/passing_time.h"
#include "support/test_env.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace rupa {
namespace {

using namespace std::chrono_literals;

class SerifuTest : public ::testing::Test {
protected:
    SerifuTest() {
        // A fixed 1024×768 screen makes the placement arithmetic below exact; the destructor puts
        // the previous screen back so later tests see the real one.
        previousScreen_ =
            platform::setScreen(std::make_shared<platform::FixedScreen>(QRect(0, 0, 1024, 768)));
        env.useUser(QStringLiteral("u"));
        // The clock starts at a fixed noon-time instant, so time-dependent text and timer
        // deadlines are the same on every run.
        env.clock().set(QDateTime(QDate(2026, 6, 10), QTime(12, 0, 30)));
    }
    ~SerifuTest() override { platform::setScreen(previousScreen_); }

    // Every hook only records into the fixture, so tests can count memo rebuilds, calendar tips,
    // face changes, face restores and cancelled farewells after the fact.
    SerifuHooks hooks() {
        SerifuHooks h;
        h.rebuildMemo = [this] { ++memoRebuilt; };
        h.calendarOpen = [this] { return calendarOpen; };
        h.calendarTip = [this](const QString& t) { calendarTips << t; };
        h.talkFace = [this](int slot) { faces.push_back(slot); };
        h.restoreTrayFace = [this] { ++restored; };
        h.farewellCancelled = [this] { ++cancelled; };
        // A random draw of zero makes every random choice deterministic; in particular the mouth
        // opens on every opening tick, which the face count of 11 relies on.
        h.random = [] { return 0.0; };
        return h;
    }

    test::TestEnv env;
    std::shared_ptr<platform::Screen> previousScreen_;
    int memoRebuilt = 0;
    bool calendarOpen = false;
    QStringList calendarTips;
    std::vector<int> faces;
    int restored = 0;
    int cancelled = 0;
};

TEST_F(SerifuTest, ALineSaidElsewhereKeepsTheBalloonHiddenAndStillEnds) {
    SerifuHooks h = hooks();
    QStringList said;
    std::vector<int> shownMs;
    // Returning true claims the line, so the balloon never shows. The window still passes the
    // line's full display time of 7100 ms to the outlet.
    h.sayElsewhere = [&](const QString& text, int ms) {
        said << text;
        shownMs.push_back(ms);
        return true;
    };
    frmSerifu s(std::move(h));
    QSignalSpy ended(&s, &frmSerifu::lineEnded);
    s.SETSERIFU(hourChimeLine(12), QString());
    EXPECT_FALSE(s.balloonShown());
    EXPECT_EQ(said, QStringList{QStringLiteral("正午になりました。\r\n昼食はどうしますか。")});
    EXPECT_EQ(shownMs, std::vector<int>{7100});
    // The icon still talks for the line's time, and the line ends as ever.
    test::PassingTime time(env.clock(), {&s});
    // One millisecond before the 71st tick the line is still running; the next millisecond ends
    // it, the same as when the balloon is shown.
    time.pass(7099ms);
    EXPECT_FALSE(faces.empty());
    EXPECT_EQ(ended.count(), 0);
    time.pass(1ms);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(s.balloonShown());
}

TEST_F(SerifuTest, ALineStaysItsTicksWhileTheIconTalks) {
    frmSerifu s(hooks());
    test::PassingTime time(env.clock(), {&s});
    QSignalSpy ended(&s, &frmSerifu::lineEnded);
    s.SETSERIFU(hourChimeLine(12), QString());
    EXPECT_TRUE(s.balloonShown());
    EXPECT_EQ(s.lblSerifu->text(), QStringLiteral("正午になりました。\r\n昼食はどうしますか。"));
    // The balloon must stay above other windows. Seen from the default corner near the tray, its
    // tail points right and down.
    EXPECT_TRUE(s.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(s.layout().tailRight);
    EXPECT_TRUE(s.layout().tailBottom);
    // 21 characters and a base of 112: 7.1 seconds.
    time.pass(7099ms);
    // 71 ticks of 100 ms: the balloon is still up at 7099 ms and gone at exactly 7100 ms.
    EXPECT_TRUE(s.balloonShown());
    EXPECT_EQ(ended.count(), 0);
    time.pass(1ms);
    EXPECT_FALSE(s.balloonShown());
    EXPECT_EQ(ended.count(), 1);
    time.pass(1min);
    // A minute more of ticks must not emit lineEnded again, so the end is reported once per line.
    EXPECT_EQ(ended.count(), 1) << "a line ends once";
    // Mouth open on ticks 1, 5, 9 … while 2 × 21 ticks last, shut on 3, 7 …, then only shut.
    ASSERT_GE(faces.size(), 4u);
    EXPECT_EQ(faces[0], 2);
    EXPECT_EQ(faces[1], 0);
    EXPECT_EQ(faces.back(), 0);
    // Opening ticks are 1, 5, 9 … up to 41 within the 42 ticks of two per character, which gives
    // (41 − 1) / 4 + 1 = 11 open faces.
    EXPECT_EQ(std::count(faces.begin(), faces.end(), 2), 11);
    EXPECT_EQ(restored, 1) << "the face and the tip of the day come back";
}

TEST_F(SerifuTest, SilentBalloonStillRebuildsTheMemo) {
    // With Serifu set to False no balloon appears. The greeting still asks for a memo rebuild,
    // while a break notice does not, so the counter stays at 1.
    saveDataSetting(QStringLiteral("Serifu"), QStringLiteral("False"));
    frmSerifu s(hooks());
    s.SETSERIFU(kLineGreeting, QString());
    EXPECT_EQ(memoRebuilt, 1);
    EXPECT_FALSE(s.balloonShown());
    s.SETSERIFU(breakComingLine(40), QString());
    EXPECT_EQ(memoRebuilt, 1);
}

TEST_F(SerifuTest, WithTheCalendarOpenTheLineGoesIntoItsTip) {
    calendarOpen = true;
    frmSerifu s(hooks());
    test::PassingTime time(env.clock(), {&s});
    // While calendarOpen reports true, the text is handed to calendarTip instead of the balloon.
    // No timer animates the tray face for it.
    s.SETSERIFU(kLineSpecialDay, QString());
    EXPECT_EQ(calendarTips, QStringList{QStringLiteral("今日は特別な日です。カレンダーを表示してみて。")});
    EXPECT_FALSE(s.balloonShown());
    time.pass(1min);
    EXPECT_FALSE(s.balloonShown());
    EXPECT_TRUE(faces.empty()) << "the tray icon does not talk for a line shown in the tip";
}

TEST_F(SerifuTest, WithoutAStoredPlaceTheBalloonSpeaksFromTheTrayIcon) {
    SerifuHooks h = hooks();
    const QRect icon(990, 745, 20, 20);
    const QRect calendar(700, 450, 324, 290);
    // Surroundings give the tray icon, the work area above the taskbar and windows to avoid. The
    // balloon must fit inside the area and clear the calendar rectangle.
    h.surroundings = [&] { return BalloonSurroundings{icon, QRect(0, 0, 1024, 740), {calendar}}; };
    frmSerifu s(std::move(h));
    s.SETSERIFU(hourChimeLine(12), QString());
    ASSERT_TRUE(s.balloonShown());
    EXPECT_FALSE(s.geometry().intersects(calendar));
    EXPECT_TRUE(QRect(0, 0, 1024, 740).contains(s.geometry()));
    EXPECT_TRUE(s.layout().tailRight);
    EXPECT_TRUE(s.layout().tailBottom);

    // A place the user chose stays hers.
    saveDataSetting(QStringLiteral("SerifuLeftdef"), QStringLiteral(" 900"));
    // Stored values are strings with a leading space, in units of 15 per pixel. Once present they
    // override the tray-based placement: 900 / 15 = 60 and 300 / 15 = 20.
    saveDataSetting(QStringLiteral("SerifuTopdef"), QStringLiteral(" 300"));
    s.SETSERIFU(hourChimeLine(12), QString());
    EXPECT_EQ(s.geometry().topLeft(), QPoint(60, 20));
}

// At start-up with the calendar closed, the greeting comes before the desktop
// has told where the new tray icon stands; once it tells, the greeting
// points at the icon from where the chime a minute later would.
TEST_F(SerifuTest, StartUpGreetingMovesToTheIconOnceTheDesktopTellsWhere) {
    const QRect area(0, 0, 1024, 740);
    const QRect memo(760, 380, 264, 300);
    const QRect icon(600, 745, 20, 20);
    bool iconKnown = false;
    const auto surroundings = [&] {
        BalloonSurroundings around{icon, area, {memo}};
        if (!iconKnown) {
            // Until the icon is known, the surroundings report a 1×1 guess 13 px in and 60 px up
            // from the work area's bottom-right corner, flagged as a guess.
            around.icon = QRect(area.bottomRight() - QPoint(13, 60), QSize(1, 1));
            around.iconGuessed = true;
        }
        return around;
    };
    SerifuHooks chimeHooks = hooks();
    chimeHooks.surroundings = [&] {
        BalloonSurroundings around{icon, area, {memo}};
        return around;
    };
    // A second window whose surroundings always know the icon gives the reference geometry the
    // greeting should end up with.
    frmSerifu chime(std::move(chimeHooks));
    SerifuHooks h = hooks();
    h.surroundings = surroundings;
    frmSerifu greeting(std::move(h));
    ASSERT_FALSE(calendarOpen);
    test::PassingTime time(env.clock(), {&greeting});
    greeting.SETSERIFU(kLineGreeting, QString());
    ASSERT_TRUE(greeting.balloonShown());
    iconKnown = true;
    // Once iconKnown flips, a single 100 ms tick is enough for the greeting to be laid out again
    // against the real icon while staying shown.
    time.pass(100ms);
    ASSERT_TRUE(greeting.balloonShown());
    chime.SETSERIFU(kLineGreeting, QString());
    ASSERT_EQ(chime.lblSerifu->text(), greeting.lblSerifu->text());
    EXPECT_EQ(greeting.geometry(), chime.geometry());
    EXPECT_EQ(greeting.layout().tailRight, chime.layout().tailRight);
    EXPECT_EQ(greeting.layout().tailBottom, chime.layout().tailBottom);
    EXPECT_FALSE(greeting.geometry().intersects(memo));
}

TEST_F(SerifuTest, UnknownLineIsReportedThenSaid) {
    frmSerifu s(hooks());
    s.SETSERIFU(777, QString()); // no line has this number
    const QString text =
        QStringLiteral("何かバグがあります。\r\n作者に連絡してください。\r\nＩｎｄｅｘ＝777");
    // The unknown-line text goes both to the message box and into the balloon, so the report is
    // also spoken.
    EXPECT_EQ(env.box().texts(), QStringList{text});
    EXPECT_EQ(s.lblSerifu->text(), text);
    EXPECT_TRUE(s.balloonShown());
}

TEST_F(SerifuTest, StoredPlaceAndDrop) {
    saveDataSetting(QStringLiteral("SerifuLeftdef"), QStringLiteral(" 900"));
    saveDataSetting(QStringLiteral("SerifuTopdef"), QStringLiteral(" 9000"));
    frmSerifu s(hooks());
    s.SETSERIFU(hourChimeLine(1), QString());
    EXPECT_EQ(s.SerifuLeft, 900);
    // 9000 lies beyond the screen's middle (768 × 15 / 2 = 5760), so it is kept relative to the
    // bottom: 9000 − 11520 = −2520.
    EXPECT_EQ(s.SerifuTop, 9000 - 768 * 15) << "beyond the middle: counted from the bottom";
    EXPECT_EQ(s.geometry().left(), 60);
    // The bottom edge sits (11520 − 9000) / 15 = 168 px above the screen bottom, at 600. The left
    // anchor 60 lies left of the middle, so the tail points left.
    EXPECT_EQ(s.geometry().bottom() + 1, 768 - (768 * 15 - 9000) / 15);
    EXPECT_FALSE(s.layout().tailRight);
    EXPECT_TRUE(s.layout().tailBottom);

    // Dropped in the upper right: stored from the right and the top edge.
    s.move(800, 40);
    const int rightEdge = 800 + s.width();
    // dropped() stores the current place and re-lays the balloon out there. Right of the middle,
    // the left value becomes the right edge's offset from 1024, times 15; 40 × 15 gives the top
    // value 600.
    s.dropped();
    EXPECT_EQ(dataSetting(QStringLiteral("SerifuLeftdef")), QString::number((rightEdge - 1024) * 15));
    EXPECT_EQ(dataSetting(QStringLiteral("SerifuTopdef")), QStringLiteral(" 600"));
    // After a drop the balloon asks whether the place is good. That question times out like any
    // other line.
    EXPECT_EQ(s.lblSerifu->text(), QStringLiteral("ここで良いですか？"));
    EXPECT_TRUE(s.layout().tailRight);
    EXPECT_FALSE(s.layout().tailBottom);
    EXPECT_EQ(s.geometry().right() + 1, rightEdge) << "laid out again where it was dropped";
    EXPECT_EQ(s.geometry().top(), 40);
    // The question goes by itself like any line.
    test::PassingTime time(env.clock(), {&s});
    EXPECT_TRUE(s.balloonShown());
    time.pass(1min);
    EXPECT_FALSE(s.balloonShown());
}

TEST_F(SerifuTest, DraggingWithTheMouseStoresThePlace) {
    frmSerifu s(hooks());
    s.SETSERIFU(hourChimeLine(1), QString());
    const QPoint start = s.pos();
    // The press, move by (−500, −300) and release go through the widget's own mouse handlers. The
    // release stores the new left edge, formatted by storedAnchor.
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(20, 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(QPoint(20, 20) - QPoint(500, 300)),
                     QPointF(s.mapToGlobal(QPoint(20, 20)) - QPoint(500, 300)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&s, &move);
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(20, 20) - QPoint(500, 300));
    EXPECT_EQ(dataSetting(QStringLiteral("SerifuLeftdef")), storedAnchor((start.x() - 500) * 15));
    EXPECT_FALSE(s.layout().tailRight) << "now left of the middle";
}

TEST_F(SerifuTest, FarewellButtonsCountDownAndCancel) {
    WriteIniValue(QStringLiteral("CheckBeforeEnd"), QStringLiteral("UseCheck"), QStringLiteral("True"));
    // gEnding marks that the program is ending. Cancelling the farewell must clear it.
    gEnding = true;
    frmSerifu s(hooks());
    s.SETSERIFU(kLineFarewell, QString());
    EXPECT_TRUE(s.farewellButtonsShown());
    EXPECT_EQ(s.Command1[0]->text(), QStringLiteral("終了中止  (ESC)"));
    // The farewell lasts a tenth of a second for every three characters.
    const int ticks = static_cast<int>(s.lblSerifu->text().size()) / 3;
    test::PassingTime time(env.clock(), {&s});
    // After one tick the exit button counts down in whole seconds, rounded up from the farewell's
    // tenths-of-a-second ticks.
    time.pass(100ms);
    EXPECT_EQ(s.Command1[1]->text(),
              QStringLiteral("終了 後 ") + QString::number((ticks + 9) / 10) + QStringLiteral("秒"));
    // Dragging is off while the buttons show.
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(20, 20));
    // While the buttons show, a click must not start a drag, so no place gets stored.
    EXPECT_TRUE(dataSetting(QStringLiteral("SerifuLeftdef")).isEmpty());

    // Escape acts as the cancel button: it sets tmpCancel, clears gEnding, hides the balloon and
    // calls farewellCancelled once.
    QTest::keyClick(&s, Qt::Key_Escape);
    EXPECT_TRUE(s.tmpCancel);
    EXPECT_FALSE(gEnding);
    EXPECT_FALSE(s.balloonShown());
    EXPECT_EQ(cancelled, 1);
}

TEST_F(SerifuTest, FarewellEndsAtOnceWithItsButton) {
    WriteIniValue(QStringLiteral("CheckBeforeEnd"), QStringLiteral("UseCheck"), QStringLiteral("True"));
    frmSerifu s(hooks());
    QSignalSpy ended(&s, &frmSerifu::lineEnded);
    s.SETSERIFU(kLineFarewell, QString());
    test::PassingTime time(env.clock(), {&s});
    s.Command1[1]->click();
    // The exit button takes effect on the next tick: the line ends once and the farewell is not
    // counted as cancelled.
    time.pass(100ms);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(s.balloonShown());
    EXPECT_FALSE(s.tmpCancel);
}

// The exit sequence through the tray form: a cancelled farewell keeps the program running.
TEST_F(SerifuTest, ExitWaitsForTheFarewellAndACancelKeepsRunning) {
    WriteIniValue(QStringLiteral("CheckBeforeEnd"), QStringLiteral("UseCheck"), QStringLiteral("True"));
    Shell tray;
    tray.links().calendar = []() -> QWidget* { return nullptr; };
    tray.links().memo = []() -> QWidget* { return nullptr; };
    // The click is queued 50 ms ahead so that it lands while requestClose is waiting on the
    // farewell. Cancel makes requestClose refuse the close and keeps the tray enabled.
    QTimer::singleShot(50, [&] { tray.serifu().Command1[0]->click(); });
    EXPECT_FALSE(tray.requestClose(CloseReason::User));
    EXPECT_FALSE(gEnding);
    EXPECT_TRUE(tray.isEnabled());

    // This time the exit button is clicked: requestClose accepts, gEnding stays set and the
    // balloon is gone.
    QTimer::singleShot(50, [&] { tray.serifu().Command1[1]->click(); });
    EXPECT_TRUE(tray.requestClose(CloseReason::User));
    EXPECT_TRUE(gEnding);
    EXPECT_FALSE(tray.serifu().balloonShown());
}

} // namespace
} // namespace rupa
