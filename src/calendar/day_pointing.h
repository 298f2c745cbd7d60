#pragma once
// Pointing at the calendar's days: which date a cell shows, which cells a
// selection lights, and the pointing rules that decide when the tooltip is
// rebuilt. Codes: 0 plain pointing by the mouse, 1 with the left button held
// (extends the selection), -1 by the program with tooltip, -2 without.
#include <QDate>
#include <QList>
#include <optional>

namespace rupa {

struct ShownPeriod {
    QDate first;         // the shown month's first day
    int firstColumn = 1; // 1..7
    int weekNo = 0;      // 0 month mode, else the shown week row
    int weekFirstWeekDay = 0;
    bool weekMode() const { return weekNo != 0; }
};

QDate CellDate(const ShownPeriod& p, int cell);
// Week mode: the column of a date.
int WeekCellOf(const QDate& date, int weekFirstWeekDay);

struct PointingState {
    std::optional<QDate> selStart;
    std::optional<QDate> selEnd;
    QDate lastPointed;
    int cursorDay = 1;
};

struct PointingResult {
    bool worked = false;      // false: the same day as before, nothing rebuilt
    QDate calDate;            // the new gCalDate
    QList<int> highlighted;   // cells in highlight colours
    bool showTooltip = false; // subject to the window being visible and "ToolTip"
};

// Applies one pointing at cell (0..36) whose shown day number is dayShown.
PointingResult PointAt(PointingState& state, const ShownPeriod& period, int cell, int code);

// The cells that show the days of a selection.
QList<int> SelectionCells(const ShownPeriod& period, const QDate& selStart, const QDate& selEnd);

} // namespace rupa
