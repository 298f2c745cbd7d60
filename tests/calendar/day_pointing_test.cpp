/*
 * Checks the calendar grid helpers: turning cells into dates in month and week views, PointAt
 * updating a shared PointingState and reporting whether anything must be redrawn, selection
 * highlighting, and keyboard classification, cursor moves and paging. Within each pointing test
 * the same state goes through every call, so each expectation depends on the calls before it.
 * december() builds the shown period the tests use.
 */
#include "calendar/day_pointing.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

// December 2026 begins on a Tuesday: column 3 with Sunday first.
ShownPeriod december(int weekNo = 0) {
    // The column counts from 1, so the 1st sits in cell 2, and a day d lands in cell d + 3 - 2.
    return {QDate(2026, 12, 1), 3, weekNo, 0};
}

TEST(DayPointing, CellDates) {
    EXPECT_EQ(CellDate(december(), 2), QDate(2026, 12, 1));
    // Cell 0 is two days before the 1st, 29 November; cell 34 is 32 days after it, 2 January.
    EXPECT_EQ(CellDate(december(), 0), QDate(2026, 11, 29));
    EXPECT_EQ(CellDate(december(), 34), QDate(2027, 1, 2));
    // With week number 4 the seven cells start on 20 December, three weeks after 29 November.
    EXPECT_EQ(CellDate(december(4), 0), QDate(2026, 12, 20));
    // 24 December 2026 is a Thursday: cell 4 with Sunday first (0), cell 3 with Monday first (1).
    EXPECT_EQ(WeekCellOf(QDate(2026, 12, 24), 0), 4);
    EXPECT_EQ(WeekCellOf(QDate(2026, 12, 24), 1), 3);
    // Sunday 20 December becomes the last cell when weeks start on Monday.
    EXPECT_EQ(WeekCellOf(QDate(2026, 12, 20), 1), 6);
}

TEST(DayPointing, TheSameDayNumberDoesNotRebuild) {
    PointingState s;
    // Cell 11 is 9 cells after the 1st in cell 2, the 10th; the state keeps the day number as
    // cursorDay.
    const PointingResult first = PointAt(s, december(), 11, 0); // the 10th
    EXPECT_TRUE(first.worked);
    EXPECT_TRUE(first.showTooltip);
    EXPECT_EQ(first.calDate, QDate(2026, 12, 10));
    EXPECT_EQ(first.highlighted, QList<int>{11});
    EXPECT_EQ(s.cursorDay, 10);
    // Pointing at the same cell again changes nothing, so worked is false.
    EXPECT_FALSE(PointAt(s, december(), 11, 0).worked);
    // Another month's 10th in the grid: the same day number, nothing rebuilt.
    s.lastPointed = QDate(2026, 11, 10);
    EXPECT_FALSE(PointAt(s, december(), 11, 0).worked);
    // The program's pointing always works; -2 shows no tooltip.
    const PointingResult quiet = PointAt(s, december(), 11, -2);
    EXPECT_TRUE(quiet.worked);
    EXPECT_FALSE(quiet.showTooltip);
    // Cell 40 lies past the cells that hold a date, so nothing happens.
    EXPECT_FALSE(PointAt(s, december(), 40, -1).worked); // beyond the month cells
}

TEST(DayPointing, DraggingBackwardsKeepsTheStart) {
    PointingState s;
    // Mode 1 drags a selection; the first cell sets its start.
    PointAt(s, december(), 11, 1);                            // the 10th
    const PointingResult back = PointAt(s, december(), 6, 1); // the 5th
    // Dragging before the start does not move it: both ends stay the 10th and only cell 11 is lit.
    EXPECT_EQ(back.calDate, QDate(2026, 12, 10));
    EXPECT_EQ(*s.selStart, QDate(2026, 12, 10));
    EXPECT_EQ(*s.selEnd, QDate(2026, 12, 10));
    EXPECT_EQ(back.highlighted, QList<int>{11});
    const PointingResult forward = PointAt(s, december(), 14, 1); // to the 13th
    // Cells 11 to 14 are the 10th to the 13th.
    EXPECT_EQ(forward.highlighted, (QList<int>{11, 12, 13, 14}));
    // A plain pointing ends the selection.
    PointAt(s, december(), 20, 0);
    EXPECT_FALSE(s.selStart);
    // Cell 20 is the 19th, which becomes the end while the start is cleared.
    EXPECT_EQ(*s.selEnd, QDate(2026, 12, 19));
}

TEST(DayPointing, SelectionCellsInMonthAndWeek) {
    // Started in the previous month's shown days: days 1 to the end.
    EXPECT_EQ(SelectionCells(december(), QDate(2026, 11, 1), QDate(2026, 12, 3)), (QList<int>{2, 3, 4}));
    // Week mode: from a start outside the week, cells 0 up to the end's cell.
    EXPECT_EQ(SelectionCells(december(4), QDate(2026, 12, 15), QDate(2026, 12, 22)), (QList<int>{0, 1, 2}));
    // A start inside the week and an end past it light cell 1 (the 21st) to the last cell.
    EXPECT_EQ(SelectionCells(december(4), QDate(2026, 12, 21), QDate(2026, 12, 30)),
              (QList<int>{1, 2, 3, 4, 5, 6}));
}

TEST(DayPointing, MovingWithinTheDraggedCellRebuildsNothing) {
    PointingState s;
    EXPECT_TRUE(PointAt(s, december(), 11, 1).worked);
    // The streamed text names the case if the check fails.
    EXPECT_FALSE(PointAt(s, december(), 11, 1).worked) << "the same cell with the button held";
    // Moving to the next cell repaints the highlight.
    EXPECT_TRUE(PointAt(s, december(), 12, 1).worked);
    // A redraw forgets the cell: the highlight has to be painted again.
    s.dragCell = -1;
    EXPECT_TRUE(PointAt(s, december(), 12, 1).worked);
    // A finished selection (the click cleared the start) lets the cell work again.
    s.selStart.reset();
    EXPECT_TRUE(PointAt(s, december(), 12, 1).worked);
}

TEST(CalendarKeys, EveryKeyOfTheTable) {
    // Each row gives a key, its modifiers, the expected action and whether KeyRepointsCursor must
    // report true.
    const Qt::KeyboardModifiers none, shift(Qt::ShiftModifier), ctrl(Qt::ControlModifier),
        alt(Qt::AltModifier);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        CalendarKey action;
        bool repoints;
    };
    const Case cases[] = {
        {Qt::Key_Return, none, CalendarKey::ClickLeft, false},
        {Qt::Key_Enter, none, CalendarKey::ClickLeft, false},
        {Qt::Key_Space, none, CalendarKey::ClickRight, false},
        {Qt::Key_PageUp, none, CalendarKey::PreviousPage, true},
        {Qt::Key_PageUp, ctrl, CalendarKey::PreviousYear, true},
        {Qt::Key_PageDown, shift, CalendarKey::NextPage, true},
        {Qt::Key_PageDown, ctrl, CalendarKey::NextYear, true},
        {Qt::Key_Left, none, CalendarKey::CursorLeft, true},
        {Qt::Key_Down, shift, CalendarKey::CursorDown, true},
        {Qt::Key_Q, ctrl, CalendarKey::EndProgram, false},
        {Qt::Key_Q, none, CalendarKey::None, false},
        {Qt::Key_Y, ctrl, CalendarKey::ErrandEditor, true},
        {Qt::Key_T, ctrl, CalendarKey::None, true},
        {Qt::Key_F1, none, CalendarKey::Help, true},
        {Qt::Key_F2, none, CalendarKey::Today, true},
        {Qt::Key_F3, none, CalendarKey::MainMenu, true},
        {Qt::Key_F5, none, CalendarKey::RefreshWallpaper, true},
        {Qt::Key_F5, shift, CalendarKey::ReloadData, true},
        {Qt::Key_F5, alt, CalendarKey::ReloadData, true},
        {Qt::Key_Escape, none, CalendarKey::Close, false},
        {Qt::Key_F4, alt, CalendarKey::Close, false},
        {Qt::Key_F4, none, CalendarKey::None, true},
        {Qt::Key_Shift, shift, CalendarKey::Ignore, false},
        {Qt::Key_Control, ctrl, CalendarKey::Ignore, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "key 0x" << std::hex << c.key << ", modifiers 0x" << c.mods.toInt());
        // The trace prints key and modifiers in hexadecimal, so a failing row can be found.
        const CalendarKey action = ClassifyCalendarKey(c.key, c.mods);
        EXPECT_EQ(action, c.action);
        EXPECT_EQ(KeyRepointsCursor(c.key, action), c.repoints);
    }
    // Month mode moves a day sideways and a week up and down; week mode the other way round.
    EXPECT_EQ(MovedCursorDay(10, CalendarKey::CursorLeft, false), 9);
    EXPECT_EQ(MovedCursorDay(10, CalendarKey::CursorDown, false), 17);
    EXPECT_EQ(MovedCursorDay(10, CalendarKey::CursorRight, true), 17);
    EXPECT_EQ(MovedCursorDay(10, CalendarKey::CursorUp, true), 9);
}

// Each row traces RepointCursor: a cursor day past the end pages forward to day 1 (31 in a 30-day
// month), one before the 1st pages back into the previous month's count (0 becomes 30, -4 becomes
// 24). In week view, day 6 falls in cell 7, past the week, so it pages forward with day -1 in cell
// 0.
TEST(CalendarKeys, TheCursorPagesWhenItLeavesTheShownDays) {
    struct Case {
        const char* name;
        int cursorDay, firstColumn, daysInMonth, daysBefore;
        bool week, shift, shown;
        int pageStep, newCursorDay;
        std::optional<int> cell;
        int code;
    };
    const Case cases[] = {
        {"Right past the 30th", 31, 1, 30, 31, false, false, true, 1, 1, {}, -1},
        {"Shift+Right past the 30th", 31, 1, 30, 31, false, true, true, 1, 1, {}, 1},
        {"Left from the 1st", 0, 3, 31, 30, false, false, true, -1, 30, {}, -1},
        {"Up from the 3rd", -4, 3, 31, 28, false, false, true, -1, 24, {}, -1},
        {"inside the month", 12, 3, 31, 30, false, false, true, 0, 12, {}, 0},
        {"inside with Shift", 12, 3, 31, 30, false, true, true, 0, 12, {}, 1},
        {"a hidden late cell", 20, 3, 31, 30, false, false, false, 1, 1, {}, 0},
        {"a hidden early cell", 2, 3, 31, 30, false, false, false, -1, 30, {}, 0},
        {"week: Down on the last cell", 6, 3, 31, 30, true, false, true, 1, -1, 0, 0},
        {"week: Up on the first cell", -2, 3, 31, 30, true, true, true, -1, -2, 6, 1},
        {"week: inside", 2, 3, 31, 30, true, false, true, 0, 2, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CursorRepoint r =
            RepointCursor(c.cursorDay, c.firstColumn, c.daysInMonth, c.daysBefore, c.week, c.shift, c.shown);
        EXPECT_EQ(r.pageStep, c.pageStep);
        EXPECT_EQ(r.cursorDay, c.newCursorDay);
        // cell stays empty in month view; week view names the cell the cursor now occupies.
        EXPECT_EQ(r.cell, c.cell);
        // The code is -1 or 1 when paging in month view without or with Shift, 1 with Shift inside
        // the month, and 0 for hidden cells and week Down.
        EXPECT_EQ(r.code, c.code);
    }
}

} // namespace
} // namespace rupa
