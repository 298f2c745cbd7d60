#include "calendar/day_pointing.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

// December 2026 begins on a Tuesday: column 3 with Sunday first.
ShownPeriod december(int weekNo = 0) {
    return {QDate(2026, 12, 1), 3, weekNo, 0};
}

TEST(DayPointing, CellDates) {
    EXPECT_EQ(CellDate(december(), 2), QDate(2026, 12, 1));
    EXPECT_EQ(CellDate(december(), 0), QDate(2026, 11, 29));
    EXPECT_EQ(CellDate(december(), 34), QDate(2027, 1, 2));
    EXPECT_EQ(CellDate(december(4), 0), QDate(2026, 12, 20));
    EXPECT_EQ(WeekCellOf(QDate(2026, 12, 24), 0), 4);
    EXPECT_EQ(WeekCellOf(QDate(2026, 12, 24), 1), 3);
    EXPECT_EQ(WeekCellOf(QDate(2026, 12, 20), 1), 6);
}

TEST(DayPointing, TheSameDayNumberDoesNotRebuild) {
    PointingState s;
    const PointingResult first = PointAt(s, december(), 11, 0); // the 10th
    EXPECT_TRUE(first.worked);
    EXPECT_TRUE(first.showTooltip);
    EXPECT_EQ(first.calDate, QDate(2026, 12, 10));
    EXPECT_EQ(first.highlighted, QList<int>{11});
    EXPECT_EQ(s.cursorDay, 10);
    EXPECT_FALSE(PointAt(s, december(), 11, 0).worked);
    // Another month's 10th in the grid: the same day number, nothing rebuilt.
    s.lastPointed = QDate(2026, 11, 10);
    EXPECT_FALSE(PointAt(s, december(), 11, 0).worked);
    // The program's pointing always works; -2 shows no tooltip.
    const PointingResult quiet = PointAt(s, december(), 11, -2);
    EXPECT_TRUE(quiet.worked);
    EXPECT_FALSE(quiet.showTooltip);
    EXPECT_FALSE(PointAt(s, december(), 40, -1).worked); // beyond the month cells
}

TEST(DayPointing, DraggingBackwardsKeepsTheStart) {
    PointingState s;
    PointAt(s, december(), 11, 1);                            // the 10th
    const PointingResult back = PointAt(s, december(), 6, 1); // the 5th
    EXPECT_EQ(back.calDate, QDate(2026, 12, 10));
    EXPECT_EQ(*s.selStart, QDate(2026, 12, 10));
    EXPECT_EQ(*s.selEnd, QDate(2026, 12, 10));
    EXPECT_EQ(back.highlighted, QList<int>{11});
    const PointingResult forward = PointAt(s, december(), 14, 1); // to the 13th
    EXPECT_EQ(forward.highlighted, (QList<int>{11, 12, 13, 14}));
    // A plain pointing ends the selection.
    PointAt(s, december(), 20, 0);
    EXPECT_FALSE(s.selStart);
    EXPECT_EQ(*s.selEnd, QDate(2026, 12, 19));
}

TEST(DayPointing, SelectionCellsInMonthAndWeek) {
    // Started in the previous month's shown days: days 1 to the end.
    EXPECT_EQ(SelectionCells(december(), QDate(2026, 11, 1), QDate(2026, 12, 3)), (QList<int>{2, 3, 4}));
    // Week mode: from a start outside the week, cells 0 up to the end's cell.
    EXPECT_EQ(SelectionCells(december(4), QDate(2026, 12, 15), QDate(2026, 12, 22)), (QList<int>{0, 1, 2}));
    EXPECT_EQ(SelectionCells(december(4), QDate(2026, 12, 21), QDate(2026, 12, 30)),
              (QList<int>{1, 2, 3, 4, 5, 6}));
}

} // namespace
} // namespace rupa
