/*
 * Drives the calendar window frmCal through its public methods, key and mouse events,
 * accessibility interfaces and painted pixels. The fixture fixes the clock at 2026/12/24 09:00,
 * sets grey colour tables and week design mode 2 with no counted week pictures, and stores a
 * window position of 1500 twips. Tests open the window through open(), which keeps a QPointer. The
 * destructor therefore deletes only a window still alive, then restores gCalendarOpen, the week
 * design mode and any calendar hooks a test replaced. Time-driven behaviour such as toolbox
 * sliding, auto-close and delayed event designs is advanced with PassingTime over the fixture
 * clock. Real waits appear only where the idle test needs a running event loop. The last tests
 * copy the shipped pictures in and check each design's texts against the weekday names drawn in
 * its picture.
 */
#include "calendar/calendar_window.h"

#include "app/globals.h"
#include "app/ini_file.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "calendar/calendar_design.h"
#include "calendar/calendar_layout.h"
#include "calendar/calendar_toolbox.h"
#include "memo/fortunes.h"
#include "memo/notice_window.h"
#include "support/passing_time.h"
#include "support/schedule_set_fixture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFontMetrics>

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace rupa {

namespace {

using namespace std::chrono_literals;

struct CalendarWindowTest : test::ScheduleSetFixture {
    int savedMode = gWeekDesignMode;
    CalendarHooks savedHooks = calendarHooks();
    // QPointer is cleared when the window is destroyed, so the destructor never deletes a window a
    // test already deleted.
    QPointer<frmCal> cal;

    CalendarWindowTest() {
        env.clock().set(QDateTime(QDate(2026, 12, 24), QTime(9, 0)));
        applyColorTables(makeColorTables({239, 239, 239}));
        gWeekDesignMode = 2;
        gWeekDesignCount = 0;
        // Stored numbers carry a leading space, as the later check of CalTop against " 2400"
        // shows.
        saveDataSetting(QStringLiteral("CalTop"), QStringLiteral(" 1500"));
        saveDataSetting(QStringLiteral("CalLeft"), QStringLiteral(" 1500"));
    }
    ~CalendarWindowTest() override {
        if (cal)
            delete cal.data();
        gCalendarOpen = false;
        gWeekDesignMode = savedMode;
        calendarHooks() = savedHooks;
    }
    frmCal& open() {
        cal = new frmCal;
        return *cal;
    }
    void picture(const QString& relative, QSize size = QSize(640, 480)) {
        // Unlike the design test's hand-written BMP, this one is a real dark-blue image, so
        // grabbed pixels differ from the plain grey.
        QImage img(size, QImage::Format_RGB888);
        img.fill(Qt::darkBlue);
        QDir().mkpath(QFileInfo(env.programFolder() + relative).path());
        ASSERT_TRUE(img.save(env.programFolder() + relative, "BMP"));
    }
    // Counts the day labels shown across cells 0..kLastMonthCell: 31 for a December month view, 7
    // for a week.
    static int visibleCells(const frmCal& c) {
        int n = 0;
        for (int i = 0; i <= kLastMonthCell; ++i)
            n += c.dayLabel(i).visible ? 1 : 0;
        return n;
    }
};

TEST_F(CalendarWindowTest, FirstOpeningIsCentredAndStoresTheTopAtOnce) {
    DeleteSetting(kAppKey, kSectionData, QStringLiteral("CalTop"));
    DeleteSetting(kAppKey, kSectionData, QStringLiteral("CalLeft"));
    frmCal& c = open();
    EXPECT_TRUE(gCalendarOpen);
    // The window is centred vertically and the top is stored at once: (800 * 15 - 7200) / 2 = 2400
    // twips, which is 160 pixels at 15 twips per pixel.
    EXPECT_EQ(dataSetting(QStringLiteral("CalTop")), QStringLiteral(" 2400")); // (800 * 15 - 7200) / 2
    // The left edge, unlike the top, is stored only on close: 4800 twips, which is the 320 pixels
    // of pos().
    EXPECT_TRUE(dataSetting(QStringLiteral("CalLeft")).isEmpty());
    EXPECT_EQ(c.pos(), QPoint(320, 160));
    EXPECT_EQ(c.size(), QSize(640, 480));
    EXPECT_EQ(c.windowTitle(), QStringLiteral("何でございましょう"));
    c.closeCalendar();
    EXPECT_FALSE(gCalendarOpen);
    EXPECT_EQ(dataSetting(QStringLiteral("CalLeft")), QStringLiteral(" 4800"));
    EXPECT_EQ(dataSetting(QStringLiteral("CalHeight")), QStringLiteral("7200"));
}

TEST_F(CalendarWindowTest, AStartUpTopOfClearOpensAtTheTopEdge) {
    saveDataSetting(QStringLiteral("CalTop"), QStringLiteral("Clear"));
    DeleteSetting(kAppKey, kSectionData, QStringLiteral("CalLeft"));
    // A stored top of "Clear" puts the window at y 0, while x is still centred at 320.
    EXPECT_EQ(open().pos(), QPoint(320, 0));
}

TEST_F(CalendarWindowTest, DrawsTheMonthWithTodayMarksAndDayColours) {
    for (int i = 0; i < 9; ++i)
        add(personal(), QStringLiteral("Sch 2026/ 12/ 10"), QStringLiteral("m") + Str(i),
            QStringLiteral("0000"), 2)
            ->Mark = QStringLiteral("○");
    add(personal(), QStringLiteral("Sch 2026/ 12/ 11"), QStringLiteral("c1"), QStringLiteral("1000"), 3);
    add(shared(), QStringLiteral("Sch 2026/ 12/ 11"), QStringLiteral("c2"), QStringLiteral("1000"), 5);
    frmCal& c = open();
    EXPECT_EQ(c.firstOfMonth(), QDate(2026, 12, 1));
    // December 2026 starts on a Tuesday, so with Sunday first the 1st is in column 3 and today
    // (the 24th) is cell 24 + 3 - 2 = 25.
    EXPECT_EQ(c.firstColumn(), 3);
    EXPECT_EQ(c.headingLabel(0).caption, QStringLiteral("12"));
    EXPECT_EQ(c.headingLabel(1).caption, QStringLiteral("DECEMBER"));
    EXPECT_EQ(c.headingLabel(2).caption, QStringLiteral("2026"));
    EXPECT_EQ(visibleCells(c), 31);
    const int today = CellOfDay(24, c.firstColumn());
    EXPECT_EQ(c.dayLabel(today).caption, QStringLiteral("24"));
    EXPECT_TRUE(c.todayFrame(0).visible);
    EXPECT_EQ(c.todayFrame(0).rect, c.dayLabel(today).rect);
    // Today's second frame sits on the day's shadow label, kBackOffset cells further on.
    EXPECT_EQ(c.todayFrame(1).rect, c.dayLabel(today + kBackOffset).rect);
    // Nine marks on the 10th, the ninth 2 pixels down; the later day colour wins.
    ASSERT_GE(c.marks().size(), 10u);
    const QRect tenth = c.dayLabel(CellOfDay(10, c.firstColumn())).rect;
    // The ninth mark on the 10th (j 8) drops 2*8 mod 7 = 2 pixels. Its shadow sits 1 pixel right
    // and 1 further down.
    EXPECT_EQ(c.marks()[9].rect.top(), tenth.top() + 2);
    EXPECT_EQ(c.markShadows()[9].rect.topLeft(), tenth.topLeft() + QPoint(1, 3));
    EXPECT_TRUE(c.marks()[9].visible);
    const int eleventh = CellOfDay(11, c.firstColumn());
    // Both day-colour records land on the 11th; the shared one with colour 5 is added later and
    // its colour becomes the label's tag.
    EXPECT_EQ(c.dayLabel(eleventh).tag, 5);
    // Today is pointed at without a tooltip when the window opens.
    EXPECT_EQ(gCalDate, QDate(2026, 12, 24));
    EXPECT_TRUE(c.isHighlighted(today));
    // The default layout of design 12 was written into the design file.
    EXPECT_EQ(readIni(gAllDataIni, QStringLiteral("CalLocate"), QStringLiteral("Monthly12")).value,
              QStringLiteral("03"));
    c.setMonth(2026, 6);
    EXPECT_EQ(readIni(gAllDataIni, QStringLiteral("CalLocate"), QStringLiteral("Monthly06")).value,
              QStringLiteral("23"));
    EXPECT_FALSE(c.todayFrame(0).visible);
    // June's grid starts at (10, 290), the bottom-left origin that the layout tests check, and
    // today's frames are hidden away from today's month.
    EXPECT_EQ(c.dayLabel(0).rect.topLeft(), QPoint(10, 290)); // bottom-left corner
}

// The marks' texts are laid out once and kept by their captions: a mark whose caption changes
// paints its new caption, as a calendar opened on it afresh does.
TEST_F(CalendarWindowTest, AMarkThatChangesItsCaptionPaintsTheNewOne) {
    RecordPtr changing =
        add(personal(), QStringLiteral("Sch 2026/ 12/ 10"), QStringLiteral("m"), QStringLiteral("0000"), 2);
    changing->Mark = QStringLiteral("○");
    add(personal(), QStringLiteral("Sch 2026/ 12/ 11"), QStringLiteral("n"), QStringLiteral("0000"), 4)
        ->Mark = QStringLiteral("△");
    frmCal& first = open();
    const QRect days = first.dayLabel(CellOfDay(10, first.firstColumn()))
                           .rect.united(first.dayLabel(CellOfDay(11, first.firstColumn())).rect);
    // The two days' area is grabbed before and after the caption change; the fresh window opened
    // afterwards must match the second image.
    const QImage before = first.grab(days).toImage();
    changing->Mark = QStringLiteral("☆☆");
    // Redraw::All is needed for the changed caption to be laid out again; the grab that follows
    // must differ from the first.
    first.MAKECALENDER(Redraw::All);
    const QImage changed = first.grab(days).toImage();
    EXPECT_NE(changed, before);
    delete cal.data();
    EXPECT_EQ(open().grab(days).toImage(), changed);
}

// A mark lies under the day's number and its shadow: a ★ over the 16th
// leaves every pixel of the number's shadow that the mark-free day shows.
TEST_F(CalendarWindowTest, AMarkNeverHidesTheDayNumber) {
    // Counts pixels within 48 per channel of the shadow label's colour over the day and its
    // shadow, as a measure of how much of the number's shadow shows.
    const auto shadowPixels = [](frmCal& c, int day) {
        const int cell = CellOfDay(day, c.firstColumn());
        const CalLabel& back = c.dayLabel(cell + kBackOffset);
        const QImage image = c.grab(c.dayLabel(cell).rect.united(back.rect)).toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor px(image.pixel(x, y));
                n += std::abs(px.red() - back.color.red()) < 48 &&
                             std::abs(px.green() - back.color.green()) < 48 &&
                             std::abs(px.blue() - back.color.blue()) < 48
                         ? 1
                         : 0;
            }
        return n;
    };
    const int plain = shadowPixels(open(), 16);
    // The plain day must show some shadow, or the comparison with the marked day proves nothing.
    ASSERT_GT(plain, 10);
    delete cal.data();
    add(personal(), QStringLiteral("Sch 2026/ 12/ 16"), QStringLiteral("star"), QStringLiteral("0000"), 2)
        ->Mark = QStringLiteral("★");
    frmCal& marked = open();
    ASSERT_FALSE(marked.marksOn(QDate(2026, 12, 16)).isEmpty());
    // The marked day must show at least as much shadow as the plain one, so the star is painted
    // beneath it.
    EXPECT_GE(shadowPixels(marked, 16), plain);
}

TEST_F(CalendarWindowTest, MondayFirstMovesASundayFirstToTheLastColumn) {
    saveDataSetting(QStringLiteral("WeekFirstWeekDay"), QStringLiteral("1"));
    frmCal& c = open();
    c.setMonth(2026, 2); // begins on a Sunday
    EXPECT_EQ(c.firstColumn(), 7);
    // February 2026 starts on a Sunday, which with Monday first is column 7, so the 1st is cell 7
    // - 1 = 6.
    EXPECT_EQ(c.dayLabel(6).caption, QStringLiteral("1"));
    EXPECT_EQ(c.dayLabel(0).tag, gWeekColor[1]); // column 0 in Monday's colour
}

// A drawing is done before anything else runs: no event, timer or click lands
// on a half-drawn month.
TEST_F(CalendarWindowTest, ADrawingFinishesBeforeAnyOtherEventRuns) {
    frmCal& c = open();
    bool ran = false;
    bool ranWhileDrawing = false;
    // This zero-delay timer is queued before the synchronous setMonth below. If drawing ever spun
    // the event loop, the lambda would run mid-draw and switch to January.
    QTimer::singleShot(0, &c, [&] {
        ran = true;
        ranWhileDrawing = c.isDrawing();
        c.setMonth(2026, 1); // January begins in column 5
    });
    c.setMonth(2026, 3); // March begins in column 1
    EXPECT_FALSE(ran) << "the drawing let queued events run";
    EXPECT_EQ(c.firstOfMonth(), QDate(2026, 3, 1));
    EXPECT_EQ(c.dayLabel(0).caption, QStringLiteral("1"));
    // March 2026 starts on a Sunday (column 1), so cell 4 is the 5th.
    EXPECT_EQ(c.dayLabel(4).caption, QStringLiteral("5"));
    EXPECT_EQ(visibleCells(c), 31);
    EXPECT_FALSE(c.isDrawing());
    // Only now may the queued lambda run. January 2026 starts on a Thursday (column 5), so cell 4
    // becomes the 1st.
    QCoreApplication::processEvents();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(ranWhileDrawing);
    EXPECT_EQ(c.firstOfMonth(), QDate(2026, 1, 1));
    EXPECT_EQ(c.dayLabel(4).caption, QStringLiteral("1"));
    EXPECT_EQ(visibleCells(c), 31);
}

// The pointer over the window brings the toolbox down in ten steps of 50 ms;
// it stays while the pointer stays and goes up again within ten seconds of
// the pointer leaving.
TEST_F(CalendarWindowTest, TheToolboxSlidesInUnderThePointerAndOutAfterItLeaves) {
    frmCal& c = open();
    test::PassingTime time(env.clock(), {&c});
    // Hidden, the toolbox sits fully above the window at y = -height, flush with the right edge.
    const int h = c.toolbox()->height();
    EXPECT_EQ(c.toolbox()->y(), -h);
    EXPECT_EQ(c.toolbox()->x(), c.width() - c.toolbox()->width());
    time.pass(1min);
    EXPECT_EQ(c.toolbox()->y(), -h) << "no pointer, no toolbox";

    const QPoint over = c.resizeGrip().center();
    // The cursor is moved as well as the event sent, so the window sees the pointer over it for as
    // long as the test runs.
    QCursor::setPos(c.mapToGlobal(over));
    QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(c.mapToGlobal(over)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&c, &move);
    // At step d the box has come down d tenths. With a height of 100, step 3 sits at -70 and step
    // 10 reaches 0, and step 11 checks that it stays at 0.
    for (int depth = 1; depth <= 11; ++depth) {
        time.pass(50ms);
        EXPECT_EQ(c.toolbox()->y(), depth == 11 ? 0 : -h * (10 - depth) / 10) << depth;
    }
    time.pass(1min);
    EXPECT_EQ(c.toolbox()->y(), 0) << "held in full view while the pointer is over the window";

    // The cursor moves off the window with no leave event; the window has to notice on its own,
    // within ten seconds.
    QCursor::setPos(c.frameGeometry().bottomRight() + QPoint(50, 50));
    time.pass(10s);
    EXPECT_EQ(c.toolbox()->y(), -h) << "gone within ten seconds of the pointer leaving";
    time.pass(1min);
    EXPECT_EQ(c.toolbox()->y(), -h);
}

TEST_F(CalendarWindowTest, ResizingByTheGripStopsAt480And240) {
    frmCal& c = open();
    const QPoint grip = c.resizeGrip().center();
    const auto send = [&c](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(c.mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&c, &e);
    };
    // A press on the grip starts resizing; moves with the button held change the size, and the
    // release ends it.
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    EXPECT_TRUE(c.isResizing());
    // Dragging 300 down would pass the 480 maximum height, so the size stays 640x480.
    send(QEvent::MouseMove, grip + QPoint(0, 300), Qt::LeftButton);
    EXPECT_EQ(c.size(), QSize(640, 480));
    send(QEvent::MouseMove, grip + QPoint(0, -150), Qt::LeftButton);
    // Dragging 150 up gives height 480 - 150 = 330, and the 4:3 ratio gives width 440.
    EXPECT_EQ(c.size(), QSize(440, 330));
    send(QEvent::MouseMove, grip + QPoint(0, -400), Qt::LeftButton);
    // Dragging 400 up would give height 80, so it is held at the 240 minimum (320x240), and the
    // stored base height becomes 3600 twips.
    EXPECT_EQ(c.size(), QSize(320, 240));
    EXPECT_EQ(c.baseHeightTwips(), 240 * 15);
    send(QEvent::MouseButtonRelease, grip + QPoint(0, -400), Qt::NoButton);
    EXPECT_FALSE(c.isResizing());
    EXPECT_EQ(c.size(), QSize(320, 240));
}

// With four seconds chosen, a calendar left alone goes after two; turning a page counts afresh.
TEST_F(CalendarWindowTest, ClosesAfterHalfTheChosenTimeLeftAlone) {
    // The ticks come every tenth of the chosen 4000 ms, 400 ms each, so five idle ticks make 2000
    // ms.
    saveDataSetting(QStringLiteral("HowLongShowCal"), QStringLiteral("4000"));
    frmCal& c = open();
    test::PassingTime time(env.clock(), {&c});
    time.pass(1200ms);
    ASSERT_TRUE(cal && c.isVisible());
    // The page turn at 1200 ms restarts the count, so the window must outlast 1999 ms after it and
    // go at 2000.
    c.nextPage();
    time.pass(1999ms);
    ASSERT_TRUE(cal && c.isVisible()) << "turning the page started the count again";
    EXPECT_TRUE(gCalendarOpen);
    time.pass(1ms);
    EXPECT_TRUE(!cal || !cal->isVisible()) << "five ticks of a tenth of the time after the last action";
    EXPECT_FALSE(gCalendarOpen);
}

TEST_F(CalendarWindowTest, NoAutomaticCloseWhenTheTimeIsZero) {
    frmCal& c = open();
    test::PassingTime time(env.clock(), {&c});
    // With no HowLongShowCal stored the time counts as zero, and an hour passes with the window
    // still open.
    time.pass(1h);
    EXPECT_TRUE(cal && c.isVisible());
    EXPECT_TRUE(gCalendarOpen);
}

TEST_F(CalendarWindowTest, WeekPagingCrossesMonthsBothWays) {
    saveDataSetting(QStringLiteral("WeekMonthMode"), QStringLiteral("3"));
    frmCal& c = open();
    // In today's month, week mode opens on the week of today whatever number was stored, here row
    // 4 starting on Sunday 12/20.
    EXPECT_EQ(c.weekNo(), 4); // the week that holds the 24th, whatever was stored
    EXPECT_EQ(c.dayLabel(0).caption, QStringLiteral("20"));
    EXPECT_EQ(visibleCells(c), 7);
    // Row 5 (12/27..1/2) ends in January, so paging forward normalises to week 1 of January 2027,
    // whose first cell is 12/27.
    c.nextPage(); // the row of the 31st ends in January: week 1 of January
    EXPECT_EQ(c.shownYear(), 2027);
    EXPECT_EQ(c.shownMonth(), 1);
    EXPECT_EQ(c.weekNo(), 1);
    EXPECT_EQ(c.dayLabel(0).caption, QStringLiteral("27"));
    c.previousPage(); // back to the last December week that ends in December
    EXPECT_EQ(c.shownYear(), 2026);
    EXPECT_EQ(c.shownMonth(), 12);
    EXPECT_EQ(c.weekNo(), 4);
    // Paging back points at the page's last cell, here cell 6 = 12/26.
    EXPECT_EQ(gCalDate, QDate(2026, 12, 26)); // cell 6 pointed
    c.setMonth(2026, 3);
    c.setWeekMode(true); // away from today's month the week mode starts at week 1
    ASSERT_EQ(c.weekNo(), 1);
    // Paging back from week 1 of March lands on February's last row, row 4, ending on 2/28.
    c.previousPage(); // week 1 of March: the last week of February
    EXPECT_EQ(c.shownMonth(), 2);
    EXPECT_EQ(c.weekNo(), 4);
    EXPECT_EQ(c.dayLabel(6).caption, QStringLiteral("28"));
    c.closeCalendar();
    // On close, the current week number (February's 4) is stored in place of the 3 stored before.
    EXPECT_EQ(dataSetting(QStringLiteral("WeekMonthMode")), QStringLiteral("4"));
}

TEST_F(CalendarWindowTest, WeekDesignsOffNarrowTheToolboxAndOpenInMonths) {
    // Mode 1 ("NoUse" in the ini) turns week designs off, so the stored week 2 is ignored and the
    // window opens in month view.
    gWeekDesignMode = 1;
    saveDataSetting(QStringLiteral("WeekMonthMode"), QStringLiteral("2"));
    frmCal& c = open();
    EXPECT_EQ(c.weekNo(), 0);
    // The toolbox loses the width of the two week buttons, converted from twips to pixels at 15
    // per pixel.
    EXPECT_EQ(c.toolbox()->width(), (CalToolBox::kWidthTwips - CalToolBox::kWeekButtonsTwips) / 15);
    EXPECT_FALSE(c.toolbox()->imgButton[3]->isVisibleTo(c.toolbox()));
    EXPECT_FALSE(c.toolbox()->imgButton[4]->isVisibleTo(c.toolbox()));
}

TEST_F(CalendarWindowTest, ModeButtonsSwitchBetweenMonthAndWeek) {
    frmCal& c = open();
    // The button for the view already shown is disabled: button 3 in month view, button 4 after
    // switching to weeks.
    EXPECT_FALSE(c.toolbox()->imgButton[3]->isEnabled());
    c.pressButton(4);
    EXPECT_EQ(c.weekNo(), 4);
    EXPECT_FALSE(c.toolbox()->imgButton[4]->isEnabled());
    EXPECT_TRUE(c.toolbox()->imgButton[3]->isEnabled());
    c.pressButton(3);
    EXPECT_EQ(c.weekNo(), 0);
    c.pressButton(2);
    // Button 2 pages forward to January 2027, and button 1 returns to today's December.
    EXPECT_EQ(c.shownMonth(), 1);
    EXPECT_EQ(c.shownYear(), 2027);
    c.pressButton(1);
    EXPECT_EQ(c.shownMonth(), 12);
    // Button 100 closes the calendar, which clears gCalendarOpen.
    c.pressButton(100);
    EXPECT_FALSE(gCalendarOpen);
}

// The day cells a reader finds under the calendar window, by name.
static QStringList accessibleCellNames(frmCal& c) {
    // Collects only children with the Cell role and checks that each reports its own index back,
    // since a reader finds a cell's position that way.
    QStringList names;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&c);
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        if (child->role() == QAccessible::Cell) {
            EXPECT_EQ(window->indexOfChild(child), i);
            names << child->text(QAccessible::Name);
        }
    }
    return names;
}

TEST_F(CalendarWindowTest, ToolboxButtonsAreNamedByWhatTheyDoInEitherView) {
    frmCal& c = open();
    struct Case {
        int button;
        const char* month;
        const char* week;
    };
    const Case cases[] = {
        {0, "前の月", "前の週"},         {1, "今月", "今週"},       {2, "次の月", "次の週"},
        {3, "月表示", "月表示"},         {4, "週表示", "週表示"},   {6, "メニュー", "メニュー"},
        {7, "数字を消す", "数字を消す"}, {100, "閉じる", "閉じる"},
    };
    // Each button is checked in both views, because the paging buttons are named after the period
    // shown while the others keep their names.
    for (bool week : {false, true}) {
        c.setWeekMode(week);
        for (const Case& k : cases) {
            SCOPED_TRACE(k.button);
            QAccessibleInterface* b = QAccessible::queryAccessibleInterface(c.toolbox()->imgButton[k.button]);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->role(), QAccessible::Button);
            EXPECT_EQ(b->text(QAccessible::Name), QString::fromUtf8(week ? k.week : k.month));
            EXPECT_EQ(b->text(QAccessible::Description), CalToolBox::tooltipOf(k.button));
        }
    }
    // A reader's press runs the button's action.
    QAccessibleInterface* next = QAccessible::queryAccessibleInterface(c.toolbox()->imgButton[3]);
    // The loop left the window in week view; a press through the accessibility action on button 3
    // switches back to months.
    next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(c.weekNo(), 0);
}

TEST_F(CalendarWindowTest, DayCellsReadLikeTheirTooltipsAndFollowThePage) {
    add(personal(), QStringLiteral("Sch 2026/ 12/ 24"), QStringLiteral("聖夜の集まり"),
        QStringLiteral("0000"), 2);
    frmCal& c = open();
    QStringList names = accessibleCellNames(c);
    ASSERT_EQ(names.size(), 31);
    // Cell names start with the full date and weekday, like the tooltip heading.
    EXPECT_TRUE(names.first().startsWith(QStringLiteral("2026年12月1日火曜日")))
        << names.first().toStdString();
    const QStringList today = names.filter(QStringLiteral("今日 "));
    ASSERT_EQ(today.size(), 1);
    EXPECT_TRUE(today.first().contains(QStringLiteral("12月24日"))) << today.first().toStdString();
    EXPECT_TRUE(today.first().contains(QStringLiteral("聖夜の集まり"))) << today.first().toStdString();
    // Only today's name carries the prefix and the schedule text, and the tooltip's line breaks
    // are removed from it.
    EXPECT_FALSE(today.first().contains(QLatin1Char('\n')));
    // Today's cell is the one pointed at, and its place is the painted cell's.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&c);
    const QRect cell = *c.dayCellRect(QDate(2026, 12, 24));
    // childAt takes global coordinates, so the painted cell's centre is mapped before the lookup.
    QAccessibleInterface* found =
        window->childAt(c.mapToGlobal(cell.center()).x(), c.mapToGlobal(cell.center()).y());
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->text(QAccessible::Name).startsWith(QStringLiteral("今日 ")));
    EXPECT_TRUE(found->state().selected);
    EXPECT_TRUE(found->text(QAccessible::Description).contains(QStringLiteral("聖夜の集まり")));

    // After paging to January 2027 the cells are renamed, no cell is today, and the window name
    // follows the shown month.
    c.pressButton(2);
    names = accessibleCellNames(c);
    ASSERT_EQ(names.size(), 31);
    EXPECT_TRUE(names.first().startsWith(QStringLiteral("2027年1月1日金曜日")))
        << names.first().toStdString();
    EXPECT_TRUE(names.filter(QStringLiteral("今日")).isEmpty());
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("カレンダー 2027年1月"));

    c.setMonth(2026, 12);
    c.setWeekMode(true);
    names = accessibleCellNames(c);
    // In week mode only the week's seven cells are exposed, starting at Sunday 12/20, and today is
    // among them.
    ASSERT_EQ(names.size(), 7);
    EXPECT_TRUE(names.first().startsWith(QStringLiteral("2026年12月20日日曜日")))
        << names.first().toStdString();
    EXPECT_EQ(names.filter(QStringLiteral("今日 ")).size(), 1);
}

TEST_F(CalendarWindowTest, TodaysEventNeedsItsPicture) {
    // A yearly entry on 12/24 with Syubetu IC1 makes today an event day; event 1 needs month
    // picture 13.
    add(personal(), QStringLiteral("Sch 12/ 24"), QStringLiteral("入社記念日"))->Syubetu =
        QStringLiteral("IC1");
    QList<int> spoken;
    // The hook records each announced event number in place of the real announcement.
    calendarHooks().announceEvent = [&spoken](int event, const QString&) { spoken << event; };
    {
        frmCal& c = open();
        test::PassingTime time(env.clock(), {&c});
        time.pass(1min);
        // Without picture 13 the event is dropped entirely: nothing pending, the ordinary design
        // stays and nothing is announced.
        EXPECT_EQ(c.pendingEvent(), 0);
        EXPECT_TRUE(c.headingLabel(0).visible) << "the ordinary design stays";
        EXPECT_TRUE(spoken.isEmpty());
        c.closeCalendar();
        delete cal.data();
    }
    picture(QStringLiteral("grp/month/13.bmp"));
    frmCal& c = open();
    test::PassingTime time(env.clock(), {&c});
    // With the picture present the event is announced as soon as the window opens, before any time
    // passes.
    EXPECT_EQ(spoken, QList<int>{1});
    time.pass(1999ms);
    EXPECT_EQ(c.pendingEvent(), 2) << "two seconds of the secretary's words first";
    EXPECT_TRUE(c.headingLabel(0).visible);
    time.pass(1ms);
    // The event design hides the header; the day numbers come back over it.
    EXPECT_FALSE(c.headingLabel(0).visible);
    EXPECT_EQ(visibleCells(c), 31);
    EXPECT_EQ(c.pendingEvent(), 0);
    EXPECT_EQ(spoken.size(), 1); // the redraw over the event design does not start it again
}

TEST_F(CalendarWindowTest, PointingShowsTheDayTooltipUnlessSwitchedOff) {
    add(personal(), QStringLiteral("Sch 2026/ 12/ 10"), QStringLiteral("会議"));
    frmCal& c = open();
    c.show();
    c.lblDay_MouseMove(CellOfDay(10, c.firstColumn()), 0);
    // Pointing at the 10th shows its schedule in the tooltip and points gCalDate at it.
    EXPECT_TRUE(c.dayTooltip()->Label1->text().contains(QStringLiteral("会議")));
    EXPECT_EQ(gCalDate, QDate(2026, 12, 10));
    saveDataSetting(QStringLiteral("ToolTip"), QStringLiteral("False"));
    // The visible tooltip is emptied by hand; with ToolTip now "False", pointing at the 11th must
    // leave it empty while the highlight still moves.
    c.dayTooltip()->ExpMES(QString(), 0, 0, 0, 0);
    c.lblDay_MouseMove(CellOfDay(11, c.firstColumn()), 0);
    EXPECT_TRUE(c.dayTooltip()->Label1->text().isEmpty());
    EXPECT_TRUE(c.isHighlighted(CellOfDay(11, c.firstColumn())));
}

// A real drag on the shown window: the pressed day starts the range even
// when the first movement already lands on the next day.
TEST_F(CalendarWindowTest, DraggingOverDaysOpensTheEditorOnTheRange) {
    std::vector<std::tuple<QDate, QDate, int>> opened;
    calendarHooks().openEditor = [&](const QDate& a, const QDate& b, int kind) {
        opened.emplace_back(a, b, kind);
    };
    frmCal& c = open();
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    const auto centre = [&](int day) { return c.dayLabel(CellOfDay(day, c.firstColumn())).rect.center(); };
    // The press lands on the 10th; each following day gets a move onto its centre and a second
    // small move within the same cell.
    QTest::mousePress(&c, Qt::LeftButton, {}, centre(10));
    for (int day : {11, 12}) {
        QMouseEvent move(QEvent::MouseMove, centre(day), c.mapToGlobal(centre(day)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&c, &move);
        QMouseEvent within(QEvent::MouseMove, centre(day) + QPoint(2, 1), c.mapToGlobal(centre(day)),
                           Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&c, &within);
    }
    EXPECT_TRUE(c.isHighlighted(CellOfDay(10, c.firstColumn())));
    EXPECT_TRUE(c.isHighlighted(CellOfDay(12, c.firstColumn())));
    // Releasing over the 12th opens the editor once on 12/10..12/12 with kind 0, and a day preview
    // has been made.
    QTest::mouseRelease(&c, Qt::LeftButton, {}, centre(12));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_tuple(QDate(2026, 12, 10), QDate(2026, 12, 12), 0));
    EXPECT_FALSE(c.dayPreview().isNull());
    // A plain click after it is one day again.
    QTest::mouseClick(&c, Qt::LeftButton, {}, centre(20));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], std::make_tuple(QDate(2026, 12, 20), QDate(2026, 12, 20), 0));
}

TEST_F(CalendarWindowTest, KeysMoveTheCursorAcrossPagesAndSelect) {
    std::vector<std::pair<QDate, QDate>> opened;
    QStringList menu;
    calendarHooks().openEditor = [&](const QDate& a, const QDate& b, int) { opened.emplace_back(a, b); };
    calendarHooks().dayMenu = [&](const QStringList& captions, QPoint) { menu = captions; };
    frmCal& c = open();
    // Each pointing step resets the remembered day, so earlier pointing cannot affect the key that
    // follows.
    const auto pointAt = [&](int year, int month, int day) {
        c.setMonth(year, month);
        c.forgetPointedDay();
        c.lblDay_MouseMove(CellOfDay(day, c.firstColumn()), 0);
    };
    const auto shown = [&] { return QDate(c.shownYear(), c.shownMonth(), 1); };

    pointAt(2026, 11, 30); // November has 30 days
    // Right from November's last day, the 30th, turns the page and points at 12/1; Left from there
    // returns to 11/30.
    QTest::keyClick(&c, Qt::Key_Right);
    EXPECT_EQ(shown(), QDate(2026, 12, 1));
    EXPECT_EQ(gCalDate, QDate(2026, 12, 1));
    QTest::keyClick(&c, Qt::Key_Left);
    EXPECT_EQ(shown(), QDate(2026, 11, 1));
    EXPECT_EQ(gCalDate, QDate(2026, 11, 30));
    // Down adds seven days and turns the page when needed: 11/30 + 7 = 12/7.
    QTest::keyClick(&c, Qt::Key_Down); // the 7th of December
    EXPECT_EQ(gCalDate, QDate(2026, 12, 7));

    // Holding Shift starts the selection at the first day moved to.
    pointAt(2026, 12, 10);
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(&c, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(c.pointingState().selStart);
    EXPECT_EQ(*c.pointingState().selStart, QDate(2026, 12, 11));
    // The day pointed at when Shift was first held (the 10th) is not part of the range.
    EXPECT_FALSE(c.isHighlighted(CellOfDay(10, c.firstColumn())));
    QTest::keyClick(&c, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1u);
    // Return opens the editor on the selection, here 12/11..12/13.
    EXPECT_EQ(opened[0], std::make_pair(QDate(2026, 12, 11), QDate(2026, 12, 13)));

    // Space on a range: the last day's weekday, the first day's week of the month.
    pointAt(2026, 12, 3);
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(&c, Qt::Key_Down, Qt::ShiftModifier); // the 10th, 17th, 24th
    QTest::keyClick(&c, Qt::Key_Space);
    // The range 12/10..12/24 ends on a Thursday, and the 10th is the 2nd Thursday of December.
    // Space shows the seven-item day menu, and the selection is cleared after.
    ASSERT_EQ(menu.size(), 7);
    EXPECT_EQ(menu[0], QStringLiteral(" 2026年 12月 24日の予定"));
    EXPECT_EQ(menu[2], QStringLiteral("毎年 12月第 2 木曜日の予定"));
    EXPECT_EQ(gCalDate, QDate(2026, 12, 24));
    EXPECT_FALSE(c.pointingState().selStart);

    // Week mode: Down on the week's last cell shows the next week on cell 0.
    c.setMonth(2026, 12);
    c.setWeekMode(true);
    // Cell 6 is the last day of the shown week; Down from it must turn to the next week and point
    // at its cell 0.
    c.lblDay_MouseMove(6, 0);
    const QDate lastOfWeek = gCalDate;
    QTest::keyClick(&c, Qt::Key_Down);
    EXPECT_EQ(gCalDate, lastOfWeek.addDays(1));
    EXPECT_EQ(CellDate(c.shownPeriod(), 0), lastOfWeek.addDays(1));
    EXPECT_TRUE(c.isHighlighted(0));
    QTest::keyClick(&c, Qt::Key_Down);
    EXPECT_EQ(gCalDate, lastOfWeek.addDays(2));
}

TEST_F(CalendarWindowTest, TheDayTooltipGoesWithItsPageAndWindow) {
    add(personal(), QStringLiteral("Sch 2027/ 2/ 10"), QStringLiteral("会議"));
    frmCal& c = open();
    c.show();
    c.setMonth(2027, 2);
    const auto pointAtThe10th = [&] {
        // In week view the 10th of February 2027, a Wednesday, is cell 3; in month view its cell
        // comes from the first column.
        c.lblDay_MouseMove(c.weekNo() == 0 ? CellOfDay(10, c.firstColumn()) : 3, 0);
        return c.dayTooltip()->isVisible();
    };
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"PgUp", [&] { QTest::keyClick(&c, Qt::Key_PageUp); }},
        {"PgDn", [&] { QTest::keyClick(&c, Qt::Key_PageDown); }},
        {"Ctrl+PgUp", [&] { QTest::keyClick(&c, Qt::Key_PageUp, Qt::ControlModifier); }},
        {"today", [&] { c.pressButton(1); }},
        {"week mode", [&] { c.pressButton(4); }},
        {"month mode", [&] { c.pressButton(3); }},
    };
    // Each change starts from February with the tooltip shown on the 10th, and every page or view
    // change must hide it.
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        c.setMonth(2027, 2);
        c.forgetPointedDay();
        ASSERT_TRUE(pointAtThe10th());
        change();
        EXPECT_FALSE(c.dayTooltip()->isVisible());
    }
    c.setMonth(2027, 2);
    c.forgetPointedDay();
    ASSERT_TRUE(pointAtThe10th());
    // The tooltip may be deleted or only hidden when the calendar closes, so a QPointer covers
    // both cases.
    QPointer<frmExpMes> tip = c.dayTooltip();
    c.closeCalendar();
    EXPECT_TRUE(!tip || !tip->isVisible());
}

// Counts the timer events the whole application receives.
struct TimerEventCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Timer)
            ++count;
        // Returning false lets every event through; the filter only counts.
        return false;
    }
};

TEST_F(CalendarWindowTest, AnIdleCalendarHardlyWakesUp) {
    frmCal& c = open();
    c.show();
    const QPoint over = c.resizeGrip().center();
    QCursor::setPos(c.mapToGlobal(over)); // the toolbox slides in and then rests
    QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(c.mapToGlobal(over)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&c, &move);
    // A real wait of 1.5 s lets the toolbox finish sliding in (ten 50 ms steps) before counting
    // starts.
    QTest::qWait(1500);
    TimerEventCounter counter;
    qApp->installEventFilter(&counter);
    QTest::qWait(2000);
    qApp->removeEventFilter(&counter);
    // Ten timer events in 2 s means the resting window has no steady fast timer running.
    EXPECT_LE(counter.count, 10) << "timer events in 2 s of idle";
    EXPECT_EQ(c.toolbox()->y(), 0) << "the toolbox rests in full view";
}

// The shipped pictures and their layouts in the test's program folder.
void copyShippedPictures(const QString& programFolder) {
    // RUPA_SHIPPED_PICTURES is a path fixed at build time; each file is copied under
    // programFolder/grp/ with its subfolders kept.
    const QString from = QStringLiteral(RUPA_SHIPPED_PICTURES);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString to = programFolder + QStringLiteral("grp/") + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(to).path());
        // QFile::copy does not overwrite, so any existing file is removed first.
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(file, to)) << file.toStdString();
    }
}

TEST(ShippedWeekPictures, EveryNumberTheFortuneRowsNameByDefaultIsThere) {
    test::TestEnv env;
    const FortunePictures defaults = readFortunePictures();
    for (int v = 1; v <= 5; ++v) {
        // Rows 1..5 each name a first picture number and a count. A count of 0 still checks the
        // first picture, because at least one is always looked for.
        for (int k = 0; k < std::max(1, defaults.numOfGazou[size_t(v)]); ++k) {
            const QString file = QStringLiteral(RUPA_SHIPPED_PICTURES) + QStringLiteral("/week/") +
                                 TwoDigits(defaults.firstNumber[size_t(v)] + k) + QStringLiteral(".bmp");
            EXPECT_GT(BitmapWidth(file), 0) << file.toStdString();
        }
    }
}

// Where a picture's weekday names lie in the window: the pixels in which it
// differs from its plain twin, scaled as the window stretches the picture.
QRect weekdayNamesIn(const QString& named, QSize window) {
    // The plain twin has the same file name in a "plain" subfolder next to the picture.
    const QString plainFile =
        QFileInfo(named).path() + QStringLiteral("/plain/") + QFileInfo(named).fileName();
    const QImage a = QImage(named).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(plainFile).convertToFormat(QImage::Format_RGB32);
    // A missing picture or a size mismatch gives an empty rect, which the caller then reports as
    // no weekday names.
    if (a.isNull() || a.size() != b.size())
        return {};
    QRect ink;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ink = ink.united(QRect(x, y, 1, 1));
    // Picture pixels are scaled to the window: left and top round down, and right and bottom round
    // up by adding 0.999, so the rect never shrinks.
    const double sx = double(window.width()) / a.width(), sy = double(window.height()) / a.height();
    return QRect(QPoint(int(ink.left() * sx), int(ink.top() * sy)),
                 QPoint(int(ink.right() * sx + 0.999), int(ink.bottom() * sy + 0.999)));
}

// The ink of a heading label as the window paints it, with its shadow.
QRect headingInk(const CalLabel& l) {
    const QFontMetrics fm(l.font);
    // The tight box is placed at the baseline (top plus ascent) and centred by the advance width
    // when the label is centred. It is widened by 1 pixel right and down to take in the shadow.
    const QRect tight = fm.tightBoundingRect(l.caption);
    int x = l.rect.left();
    if (l.alignment & Qt::AlignHCenter)
        x += (l.rect.width() - fm.horizontalAdvance(l.caption)) / 2;
    return tight.translated(x, l.rect.top() + fm.ascent()).adjusted(0, 0, 1, 1);
}

// Every shipped design as the window draws it: the day numbers inside the
// window on the design's panel, clear of the toolbox strip and the credit,
// the toolbox clear of the month heading, and the heading clear of the
// weekday names the picture carries.
TEST_F(CalendarWindowTest, EveryShippedDesignKeepsItsTextsClearOfTheToolboxAndCredit) {
    copyShippedPictures(env.programFolder());
    int weekPicture = 1;
    // The fortune sources and the clock are changed below, and the fortune sources are restored at
    // the end of the test.
    const WeekFortunePictures savedFortunes = gWeekFortunePictures;
    gWeekDesignMode = 0;
    // The first function always returns 1 and the second whatever weekPicture holds, so the loops
    // below can step through week pictures 1..15.
    gWeekFortunePictures = {[] { return 1; }, [&](int) { return weekPicture; }};
    frmCal& c = open();
    EXPECT_TRUE(c.testAttribute(Qt::WA_AlwaysShowToolTips));
    // The palette's button grey is what the window shows with no picture, so a day centre of that
    // colour means no picture lies under the days.
    const QColor plainGrey = c.palette().color(QPalette::Button);
    QString pictureFile;
    const auto check = [&](const std::string& design) {
        SCOPED_TRACE(design);
        // Every design's weekday names keep clear of the heading (a week's
        // big two-digit month number included) and of the days.
        const QRect names = weekdayNamesIn(pictureFile, c.size());
        EXPECT_FALSE(names.isEmpty()) << "no weekday names in " << pictureFile.toStdString();
        for (int i = 0; i < 3; ++i) {
            if (c.headingLabel(i).visible && !c.headingLabel(i).caption.isEmpty())
                EXPECT_FALSE(headingInk(c.headingLabel(i)).intersects(names))
                    << "heading " << i << " \"" << c.headingLabel(i).caption.toStdString()
                    << "\" over the weekday names";
        }
        for (int i = 0; i <= kLastMonthCell; ++i) {
            const CalLabel& day = c.dayLabel(i);
            if (day.visible)
                EXPECT_FALSE(day.rect.intersects(names)) << "day " << day.caption.toStdString();
        }
        const QRect window = c.rect();
        const QRect toolbox(c.toolbox()->x(), 0, c.toolbox()->width(), c.toolbox()->height());
        const QImage shown = c.persistentImage().toImage();
        int days = 0;
        for (int i = 0; i <= kLastMonthCell; ++i) {
            const CalLabel& day = c.dayLabel(i);
            if (!day.visible)
                continue;
            ++days;
            EXPECT_TRUE(window.contains(day.rect)) << "day " << day.caption.toStdString();
            EXPECT_FALSE(day.rect.intersects(toolbox)) << "day " << day.caption.toStdString();
            EXPECT_FALSE(day.rect.intersects(c.creditLabel().rect)) << "day " << day.caption.toStdString();
            // The day's centre pixel comes from the window's persistent image, the picture with
            // everything drawn on it.
            EXPECT_NE(QColor(shown.pixel(day.rect.center())), plainGrey) << "no picture under the days";
        }
        EXPECT_GE(days, 7);
        for (int i = 0; i < 3; ++i) {
            if (c.headingLabel(i).visible)
                EXPECT_FALSE(c.headingLabel(i).rect.intersects(toolbox)) << "heading " << i;
        }
        EXPECT_TRUE(window.contains(c.creditLabel().rect));
        // The big month number keeps off the days beside it and inside the frame's 10-pixel border.
        const CalLabel& numeral = c.headingLabel(0);
        if (numeral.visible && !numeral.caption.isEmpty()) {
            const QRect ink = headingInk(numeral);
            // The month number must stay inside the 10-pixel frame border and off every shown day.
            EXPECT_TRUE(window.adjusted(10, 10, -10, -10).contains(ink)) << "month number in the frame";
            for (int i = 0; i <= kLastMonthCell; ++i) {
                const CalLabel& day = c.dayLabel(i);
                if (day.visible)
                    EXPECT_FALSE(ink.intersects(day.rect))
                        << "month number over day " << day.caption.toStdString();
            }
        }
    };
    const QString grp = env.programFolder() + QStringLiteral("grp/");
    // Both years: a month's rows and its number's width differ from year to year
    // (January 2027 needs a sixth row).
    for (int year : {2026, 2027}) {
        for (int m = 1; m <= 12; ++m) {
            pictureFile = grp + QStringLiteral("month/") + TwoDigits(m) + QStringLiteral(".bmp");
            c.setMonth(year, m);
            check("month " + std::to_string(year) + "/" + std::to_string(m));
        }
    }
    // The event pictures 13..16 shown as a month design with their own layout.
    for (int n = 13; n <= 16; ++n) {
        const QString nn = TwoDigits(n);
        // January's design is pointed at event picture nn, and January's layout is set to the
        // layout stored for that picture.
        writeIni(gAllDataIni, QStringLiteral("CalDesign:Month_"), QStringLiteral("Image01"),
                 QStringLiteral("grp\\month\\") + nn + QStringLiteral(".bmp"));
        writeIni(gAllDataIni, QStringLiteral("CalLocate"), QStringLiteral("Monthly01"),
                 readIni(gAllDataIni, QStringLiteral("CalLocate"), QStringLiteral("Monthly") + nn).value);
        pictureFile = grp + QStringLiteral("month/") + nn + QStringLiteral(".bmp");
        c.setMonth(2027, 1);
        check("month " + nn.toStdString());
    }
    c.setMonth(2026, 12);
    c.setWeekMode(true);
    // Every week picture with every month's number; today lies past them all,
    // so none is a week still to come.
    env.clock().set(QDateTime(QDate(2028, 1, 1), QTime(9, 0)));
    for (weekPicture = 1; weekPicture <= 15; ++weekPicture) {
        pictureFile = grp + QStringLiteral("week/") + TwoDigits(weekPicture) + QStringLiteral(".bmp");
        for (int year : {2026, 2027}) {
            for (int m = 1; m <= 12; ++m) {
                c.setMonth(year, m);
                check("week " + std::to_string(weekPicture) + " in " + std::to_string(year) + "/" +
                      std::to_string(m));
            }
        }
    }
    c.setMonth(2026, 12);
    // A week still to come has its own picture and layout, whatever week picture it would have had.
    pictureFile = grp + QStringLiteral("week/future.bmp");
    for (weekPicture = 1; weekPicture <= 2; ++weekPicture) {
        // With today 2026/11/01, December's week lies ahead, so the future picture is shown
        // whatever weekPicture is; its first day cell sits at the week layout's top-left (10, 14).
        env.clock().set(QDateTime(QDate(2026, 11, 1), QTime(9, 0)));
        c.MAKECALENDER(Redraw::All);
        check("future week after picture " + std::to_string(weekPicture));
        EXPECT_EQ(c.dayLabel(0).rect.topLeft(), QPoint(10, 14));
    }
    gWeekFortunePictures = savedFortunes;
}

TEST(DayMenu, CaptionsUseTheRangesLastDayAndFirstWeek) {
    // The first argument is the range's last day (12/17, a Thursday), which gives the date and
    // weekday. The second is its first day (12/10, the 2nd Thursday), which gives the week of the
    // month.
    const QStringList items = DayMenuCaptions(QDate(2026, 12, 17), QDate(2026, 12, 10), false);
    EXPECT_EQ(items[0], QStringLiteral(" 2026年 12月 17日の予定"));
    EXPECT_EQ(items[2], QStringLiteral("毎年 12月第 2 木曜日の予定"));
    EXPECT_EQ(items[4], QStringLiteral("毎月第 2 木曜日の予定"));
    EXPECT_EQ(items[6], QStringLiteral("毎週 木曜日の予定"));
    // With the last flag set, the first caption writes the year in the Japanese era form.
    EXPECT_EQ(DayMenuCaptions(QDate(2026, 12, 17), QDate(2026, 12, 17), true)[0],
              QStringLiteral("令和 8年 12月 17日の予定"));
}

} // namespace
} // namespace rupa
