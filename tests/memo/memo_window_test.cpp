/*
 * Drives the frmExp memo window through its public members and real Qt events. EXPDENGON rebuilds
 * the window from the global data and settings, and the tests then check its labels, size,
 * position, timers and sticky-note calls. The MemoWindow fixture swaps in a FakeBoard for the
 * sticky notes and a fixed 1280×1024 screen at 15 twips per pixel, saves the memo hooks, and puts
 * all three back when the test ends. Hooks stand in for the tray, the list or calendar and the
 * errand editor, so each test sees what the memo hands them. Sizes in data settings are in twips;
 * widget geometry is in pixels.
 */
#include "memo/memo_window.h"

#include "app/globals.h"
#include "app/settings_store.h"
#include "memo/sticky_note_board.h"
#include "memo_fixture.h"
#include "platform/screen.h"
#include "support/passing_time.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// Records what the memo asks of the sticky notes.
class FakeBoard final : public StickyNoteBoard {
public:
    // Each override only appends a short word to calls, so a test can compare the whole sequence
    // of requests the memo made.
    void clearFlags() override { calls << QStringLiteral("clear"); }
    void showPosted(const RecordPtr& r, int index, const QString&) override {
        // The index is recorded so that tests can see which label number a posted errand was
        // given.
        calls << QStringLiteral("show ") + r->Naiyou + QLatin1Char(' ') + QString::number(index);
    }
    void closeHash(const QString&) override { calls << QStringLiteral("close"); }
    void closeUnflagged() override { calls << QStringLiteral("closeUnflagged"); }
    void closeAll() override { calls << QStringLiteral("closeAll"); }
    QStringList calls;
};

struct MemoWindow : test::MemoFixture {
    std::shared_ptr<FakeBoard> board = std::make_shared<FakeBoard>();
    // Members are initialised in declaration order: the board is made first and then installed,
    // and the setter's returned board is kept for the destructor.
    std::shared_ptr<StickyNoteBoard> previousBoard = setStickyNoteBoard(board);
    std::shared_ptr<platform::Screen> previousScreen =
        platform::setScreen(std::make_shared<platform::FixedScreen>(QRect(0, 0, 1280, 1024), 15));
    MemoHooks savedHooks = memoHooks();

    // Turns off the background picture, so tests that do not write one get no error box.
    MemoWindow() { saveDataSetting(QStringLiteral("ExpBackGrp"), QStringLiteral("0")); }
    ~MemoWindow() override {
        setStickyNoteBoard(previousBoard);
        platform::setScreen(previousScreen);
        memoHooks() = savedHooks;
        // Some tests set this global to open the calendar; it is cleared so that the next test
        // starts with the calendar closed.
        gCalendarOpen = false;
    }
    // The star labels are kept five per row in one vector, with the rows in the order overall,
    // work, love.
    static int visibleStars(const frmExp& m, int row) {
        int n = 0;
        for (int i = 0; i < 5; ++i)
            n += m.imgUranaiVal[size_t(row * 5 + i)]->isVisibleTo(&m) ? 1 : 0;
        return n;
    }
};

TEST_F(MemoWindow, RebuildShowsTheComposedTextsAndTheTip) {
    once(today(), QStringLiteral("会議"));
    once(today(), QStringLiteral("内緒"), 0);
    once(today().addDays(1), QStringLiteral("打ち合わせ。"), 2);
    QString tip;
    memoHooks().trayCaption = [] { return QStringLiteral("ルルモ"); };
    memoHooks().changeTrayTip = [&](const QString& t) { tip = t; };
    frmExp memo;
    // Texts composed with CR LF show in the labels with LF only. lblExp[0] is today's text. A
    // later day d has its heading in lblExp[2d-1] and its text in lblExp[2d], and these are hidden
    // when the day is empty, as day 2 is here.
    memo.EXPDENGON();
    EXPECT_TRUE(memo.isVisible());
    EXPECT_EQ(memo.lblDate->text(), QStringLiteral("12月12日土曜日"));
    EXPECT_EQ(memo.lblExp[0]->text(), QStringLiteral("本日は\n会議 予定となっています。"));
    EXPECT_EQ(memo.lblExp[1]->text(), QStringLiteral("----明日(12月13日日曜日)---------------------"));
    EXPECT_TRUE(memo.lblExp[1]->isVisibleTo(&memo));
    EXPECT_FALSE(memo.lblExp[3]->isVisibleTo(&memo));
    // The tip is passed to the tray hook and is also kept in gTrayTip.
    EXPECT_EQ(tip, QStringLiteral("ルルモ：12月12日土曜日 本日は2件の予定が入っています。"));
    EXPECT_EQ(gTrayTip, tip);
    // Labels follow each other down the memo, and the memo ends below the errand section.
    EXPECT_LT(memo.lblExp[0]->geometry().bottom(), memo.lblExp[1]->y());
    EXPECT_LT(memo.lblExp[2]->geometry().bottom(), memo.lblYouken[0]->y());
    EXPECT_EQ(memo.lblEnd->geometry().bottom(), memo.height() - 1);
    // 3255 twips is the default width, which is 217 pixels.
    EXPECT_EQ(memo.width(), 3255 / 15);
}

TEST_F(MemoWindow, StarsFollowTheWeekOfToday) {
    gFortunes = {{5, 4, 3, QStringLiteral("絶好調"), 1}, {2, 1, 0, QStringLiteral("ひと休み"), 13}};
    frmExp memo;
    // 2000-10-01 is the reference Sunday, so this week shows the first row and the next week shows
    // the second.
    env.clock().set(QDateTime(QDate(2000, 10, 1), QTime(9, 0)));
    memo.EXPDENGON();
    EXPECT_EQ(memo.lblUranai[1]->text(), QStringLiteral("絶好調"));
    EXPECT_EQ(visibleStars(memo, 0), 5);
    EXPECT_EQ(visibleStars(memo, 1), 4);
    EXPECT_EQ(visibleStars(memo, 2), 3);
    env.clock().set(QDateTime(QDate(2000, 10, 8), QTime(9, 0)));
    memo.EXPDENGON();
    EXPECT_EQ(memo.lblUranai[1]->text(), QStringLiteral("ひと休み"));
    EXPECT_EQ(visibleStars(memo, 0), 2);
    EXPECT_EQ(visibleStars(memo, 1), 1);
    EXPECT_EQ(visibleStars(memo, 2), 0);
    // Stars stand after their captions, one beside the other.
    const QLabel* first = memo.imgUranaiVal[0];
    EXPECT_GT(first->x(), memo.lblUranai[0]->x());
    // The stars of one row are 240 twips, or 16 pixels, apart.
    EXPECT_EQ(memo.imgUranaiVal[1]->x() - first->x(), 240 / 15);
}

TEST_F(MemoWindow, ErrandsShownPostedAndDroppedAsNotes) {
    errand(1, QStringLiteral("牛乳を買う"));
    errand(1, QStringLiteral("貼ってある"), true);
    errand(1, QStringLiteral("本を返す"));
    frmExp memo;
    // The posted errand gets no label of its own, so three errands use three labels: lblYouken[0]
    // is the head, [1] the foot and [2] the first errand. The next slot stays hidden.
    memo.EXPDENGON();
    EXPECT_EQ(memo.YoukenLabelCount, 3);
    EXPECT_EQ(memo.lblYouken[2]->text(), QStringLiteral("牛乳を買う"));
    EXPECT_FALSE(memo.lblYouken[3]->isVisibleTo(&memo));
    EXPECT_EQ(memo.lblYouken[1]->text(), QStringLiteral("以上2件ほか1件の計3件です。"));
    // A rebuild first clears the notes' flags. It then closes the note of each unposted errand,
    // shows each posted errand with its label index, and finally closes the notes that were not
    // flagged.
    EXPECT_EQ(board->calls, (QStringList{QStringLiteral("clear"), QStringLiteral("close"),
                                         QStringLiteral("show 貼ってある 2"), QStringLiteral("close"),
                                         QStringLiteral("closeUnflagged")}));

    // Dropping the first errand's icon about 2000 twips right of the memo posts it there.
    board->calls.clear();
    QLabel* icon = memo.imgYouken[2];
    const int beyond = 134; // pixels, 2010 twips
    // QTest positions are relative to the icon, so this drop lands 134 pixels beyond the memo's
    // right edge.
    const QPoint drop(memo.width() - icon->x() + beyond, 4);
    QTest::mousePress(icon, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseRelease(icon, Qt::LeftButton, {}, drop);
    const YoukenAttr a = ParseKakutyou(gErrands.OneClass(1)->ColData.at(0)->Kakutyou);
    EXPECT_EQ(a.Posted, 1);
    // The drop point is stored in twips in the errand's Kakutyou, in screen coordinates: x is the
    // memo's right edge plus the distance beyond it, and y is the icon's top plus the 4 pixels of
    // the drop.
    EXPECT_EQ(a.Left, (memo.x() + memo.width() + beyond) * 15);
    EXPECT_EQ(a.Top, (memo.y() + icon->y() + 4) * 15);
    EXPECT_EQ(memo.lblYouken[1]->text(), QStringLiteral("以上1件ほか2件の計3件です。"));
    // The memo shows the note at once, with the index given in the call.
    EXPECT_TRUE(board->calls.contains(QStringLiteral("show 牛乳を買う 1")));

    // Fewer errands unload their labels again; none closes every note.
    gErrands.OneClass(1)->ColData.clear();
    board->calls.clear();
    memo.EXPDENGON();
    // With no errands, only the head and foot labels remain, the head says that no errands are
    // held, and every note is closed.
    EXPECT_EQ(memo.YoukenLabelCount, 0);
    EXPECT_EQ(memo.lblYouken.size(), 2u);
    EXPECT_EQ(memo.lblYouken[0]->text(), QStringLiteral("\n現在用件は承っていません。"));
    EXPECT_TRUE(board->calls.contains(QStringLiteral("closeAll")));
}

TEST_F(MemoWindow, GripReleasedNarrowKeepsTheMinimumWidth) {
    frmExp memo;
    memo.EXPDENGON();
    QLabel* grip = memo.lblResize;
    const int pressX = 5;
    // Release where the memo would be 2000 twips wide.
    const int releaseX = pressX + (2000 - memo.widthTwips()) / 15;
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(pressX, 3));
    EXPECT_TRUE(memo.Resizing);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(releaseX, 3));
    EXPECT_FALSE(memo.Resizing);
    // The narrow release is raised to the minimum of 2745 twips, which is stored and applied at
    // once.
    EXPECT_EQ(dataSetting(QStringLiteral("DengonWidth")), QStringLiteral("2745"));
    EXPECT_EQ(memo.widthTwips(), 2745);
    EXPECT_EQ(memo.width(), 183);

    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(pressX, 3));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(pressX + 100, 3));
    // Releasing 100 pixels to the right of the press adds 1500 twips: 2745 + 1500 = 4245.
    EXPECT_EQ(dataSetting(QStringLiteral("DengonWidth")), QStringLiteral("4245"));
}

TEST_F(MemoWindow, HidesAfterTheChosenMinutesSinceTheLastRebuild) {
    using namespace std::chrono_literals;
    // The number of minutes the memo stays up after a rebuild.
    saveDataSetting(QStringLiteral("frmExpViewLong"), QStringLiteral("3"));
    frmExp memo;
    // PassingTime moves the fixture clock forward and lets the memo's timers see the change.
    test::PassingTime time(env.clock(), {&memo});
    memo.EXPDENGON();
    time.pass(2min);
    memo.EXPDENGON(); // a rebuild starts the count again
    time.pass(2min + 59s);
    EXPECT_TRUE(memo.isVisible());
    // Exactly three minutes after the last rebuild, the memo hides.
    time.pass(1s);
    EXPECT_FALSE(memo.isVisible());

    saveDataSetting(QStringLiteral("frmExpViewLong"), QStringLiteral("0"));
    // The rebuild reads the new value of 0.
    memo.EXPDENGON();
    time.pass(24h);
    EXPECT_TRUE(memo.isVisible()) << "0 keeps the memo up";
}

// See-through: the memo steps aside so that its picture is what lies behind
// it. The copy is taken once the rebuild is over, so that no other event (a
// click on the tray, a tick that rebuilds the memo again) runs in its middle;
// then the memo is back, unless it was hidden meanwhile.
TEST_F(MemoWindow, SeeThroughTakesTheScreenBehindAfterTheRebuild) {
    // Both settings are set, and grp/back.bmp is written as a real BMP before the memo is made;
    // with these in place, the memo reports that it is see-through.
    saveDataSetting(QStringLiteral("ExpToumei"), QStringLiteral("1"));
    saveDataSetting(QStringLiteral("ExpBackGrp"), QStringLiteral("1"));
    QImage back(8, 8, QImage::Format_RGB32);
    back.fill(Qt::darkGreen);
    QDir().mkpath(env.programFolder() + QStringLiteral("grp"));
    ASSERT_TRUE(back.save(env.programFolder() + QStringLiteral("grp/back.bmp"), "BMP"));
    frmExp memo;
    ASSERT_TRUE(memo.seeThrough());
    bool rebuilding = true;
    bool ranDuringRebuild = false;
    // Queued before the rebuild starts: if the rebuild processed events, this would run while
    // rebuilding is still true.
    QTimer::singleShot(0, &memo, [&] { ranDuringRebuild = rebuilding; });
    memo.EXPDENGON();
    rebuilding = false;
    EXPECT_FALSE(ranDuringRebuild) << "an event ran in the middle of the rebuild";
    // qWaitFor processes events for up to 2000 ms until the memo is back after the copy.
    EXPECT_TRUE(QTest::qWaitFor([&memo] { return memo.isVisible(); }, 2000));

    memo.EXPDENGON();
    // The memo is hidden right after a rebuild, before the queued copy has run.
    memo.hide();
    QTest::qWait(50);
    EXPECT_FALSE(memo.isVisible()) << "hidden meanwhile, it stays hidden";
}

TEST_F(MemoWindow, TallMemoWidensUntilAQuarterOfTheScreen) {
    // A screen only 100 pixels tall makes the memo taller than the screen.
    platform::setScreen(std::make_shared<platform::FixedScreen>(QRect(0, 0, 1280, 100), 15));
    frmExp memo;
    memo.EXPDENGON();
    // 1280 px = 19200 twips; a quarter is 4800, reached from 3255 in steps of 100.
    EXPECT_EQ(dataSetting(QStringLiteral("DengonWidth")), QStringLiteral("4855"));
    EXPECT_EQ(memo.widthTwips(), 4855);

    // Resets the stored width to the default and goes back to the full-size screen.
    saveDataSetting(QStringLiteral("DengonWidth"), QStringLiteral("3255"));
    platform::setScreen(std::make_shared<platform::FixedScreen>(QRect(0, 0, 1280, 1024), 15));
    memo.EXPDENGON();
    EXPECT_EQ(memo.widthTwips(), 3255); // a memo that fits stays as it is
}

TEST_F(MemoWindow, ManyEntriesScrollInsideAMemoNoTallerThanTheScreen) {
    const QRect available(0, 0, 1280, 1024);
    // 3000 records are spread round-robin over the kMemoDays days, each announced across all of
    // them, so every day's text is long.
    for (int i = 0; i < 3000; ++i)
        once(today().addDays(i % kMemoDays), QStringLiteral("予定") + QString::number(i), kMemoDays);
    once(today().addDays(kMemoDays - 1), QStringLiteral("いちばん最後"), kMemoDays);
    frmExp memo;
    memo.EXPDENGON();
    // The pane of day texts paints nothing of its own: the memo's picture shows through.
    EXPECT_FALSE(memo.daysArea->widget()->autoFillBackground());
    EXPECT_FALSE(memo.daysArea->viewport()->autoFillBackground());
    EXPECT_LE(memo.height(), available.height());
    // naturalHeightTwips is the height needed to show everything at once. The memo's own height is
    // capped by the screen, and the rest scrolls.
    EXPECT_GT(memo.naturalHeightTwips(), memo.heightTwips());
    EXPECT_EQ(memo.widthTwips(), 4855); // the width rule still goes by everything the memo holds
    // The last day's text can be brought into view, and the errands stay below the days.
    QLabel* last = memo.lblExp[size_t(2 * (kMemoDays - 1))];
    ASSERT_TRUE(last->text().endsWith(QStringLiteral("いちばん最後 との予定となっています。")));
    QScrollBar* bar = memo.daysArea->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // After scrolling to the end, the bottom of the last label falls inside the viewport.
    const QPoint bottom = last->mapTo(memo.daysArea->viewport(), QPoint(0, last->height()));
    EXPECT_GE(bottom.y(), 0);
    EXPECT_LE(bottom.y(), memo.daysArea->viewport()->height());
    EXPECT_GE(memo.lblYouken[0]->y(), memo.daysArea->geometry().bottom());
    EXPECT_EQ(memo.lblEnd->geometry().bottom(), memo.height() - 1);

    // Back to a few entries: everything is shown at once again.
    personal().ColData.clear();
    once(today(), QStringLiteral("会議"));
    memo.EXPDENGON();
    // Once everything fits, the memo takes its natural height and the scroll bar has no range.
    EXPECT_EQ(memo.naturalHeightTwips(), memo.heightTwips());
    EXPECT_EQ(memo.daysArea->verticalScrollBar()->maximum(), 0);
}

TEST_F(MemoWindow, MovesAreKeptOnTheScreen) {
    // The position is stored in twips: -600 twips is -40 pixels, and the memo first takes it as it
    // stands.
    saveDataSetting(QStringLiteral("Left"), QStringLiteral("-600"));
    saveDataSetting(QStringLiteral("Top"), QStringLiteral("-30"));
    frmExp memo;
    memo.EXPDENGON();
    EXPECT_EQ(memo.x(), -40);
    // Once the mouse press and release on the memo are done, the memo is back inside the screen at
    // 0,0, and that position is stored.
    QTest::mousePress(&memo, Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseRelease(&memo, Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(dataSetting(QStringLiteral("Left")), QStringLiteral("0"));
    EXPECT_EQ(dataSetting(QStringLiteral("Top")), QStringLiteral("0"));
    EXPECT_EQ(memo.pos(), QPoint(0, 0));
}

TEST_F(MemoWindow, KeysAndClicks) {
    int shown = 0;
    QStringList calendarKeys;
    QStringList pasted;
    memoHooks().showListOrCalendar = [&] { ++shown; };
    memoHooks().calendarKey = [&](QKeyEvent* e) { calendarKeys << QKeySequence(e->key()).toString(); };
    memoHooks().makeYoukenFromText = [&](const QString& t) { pasted << t; };
    frmExp memo;
    memo.EXPDENGON();
    // Return, Space and a double click each ask for the list or calendar.
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClick(&memo, Qt::Key_Space);
    QTest::mouseDClick(&memo, Qt::LeftButton, {}, QPoint(20, 60));
    EXPECT_EQ(shown, 3);

    // With the calendar open, keys are passed to the calendar instead of showing the list.
    gCalendarOpen = true;
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(calendarKeys, QStringList{QStringLiteral("Return")});

    QGuiApplication::clipboard()->clear();
    // Ctrl+V beeps when the clipboard is empty; when it holds text, the text is handed to the hook
    // that makes an errand from it.
    QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(env.box().beeps, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("電話をかける"));
    QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pasted, QStringList{QStringLiteral("電話をかける")});

    // Alt+F4 and a click on the end label both hide the memo; a rebuild in between shows it again.
    QTest::keyClick(&memo, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(memo.isVisible());
    memo.EXPDENGON();
    QTest::mouseClick(memo.lblEnd, Qt::LeftButton, {}, QPoint(10, 3));
    EXPECT_FALSE(memo.isVisible());
}

TEST_F(MemoWindow, BackgroundPictureThatCannotBeReadIsReported) {
    saveDataSetting(QStringLiteral("ExpBackGrp"), QStringLiteral("1"));
    // The file exists but holds no image data.
    env.writeFile(QStringLiteral("grp/back.bmp"), QByteArray("not a picture"));
    frmExp memo;
    memo.EXPDENGON();
    // The unreadable picture gives a single message box, and the memo is still shown.
    EXPECT_EQ(env.box().texts(), QStringList{QStringLiteral(
                                     "設定がおかしくなっています。\r\nメモの背景を設定し直してください。")});
    EXPECT_TRUE(memo.isVisible());
}

} // namespace
} // namespace rupa
