/*
 * Turns a cell index on the calendar grid into a date, and pointer and key input into selection
 * and cursor moves. CellDate is the base the rest build on: SelectionCells uses it to find which
 * cells light up, and PointAt uses it to find the date under the pointer. PointAt reads and
 * updates a PointingState that the caller keeps between calls. It tracks the selection's start and
 * end, the last day pointed at, the drag cell and the cursor day. ClassifyCalendarKey,
 * KeyRepointsCursor, MovedCursorDay and RepointCursor only compute values and hold no state; the
 * window combines their results with its own page turns.
 */
#include "calendar/day_pointing.h"

#include "calendar/calendar_layout.h"

namespace rupa {

QDate CellDate(const ShownPeriod& p, int cell) {
    // Cell 0 holds the day firstColumn-1 days before the first, so with firstColumn 4, cell 3 is
    // the first. Week mode adds 7 days per week after week 1.
    QDate d = p.first.addDays(cell - p.firstColumn + 1);
    if (p.weekMode())
        d = d.addDays(7 * (p.weekNo - 1));
    return d;
}

int WeekCellOf(const QDate& date, int weekFirstWeekDay) {
    // dayOfWeek runs Monday 1 to Sunday 7, and this makes Sunday 1 through Saturday 7. The double
    // modulo keeps the result in 0..6: Sunday with weekFirstWeekDay 3 gives (0-3)%7 = -3, then 4.
    const int weekdayNumber = date.dayOfWeek() % 7 + 1;
    return ((weekdayNumber - 1 - weekFirstWeekDay) % 7 + 7) % 7;
}

QList<int> SelectionCells(const ShownPeriod& p, const QDate& selStart, const QDate& selEnd) {
    QList<int> cells;
    const auto add = [&](int c) {
        // Cells that do not exist for a day are skipped.
        if (c >= 0 && c <= kLastMonthCell && !cells.contains(c))
            cells << c;
    };
    if (!p.weekMode()) {
        const QDate cell0 = CellDate(p, 0);
        // When the selection starts on or after cell 0's date, each day maps to its offset from
        // cell 0. Offsets past kLastMonthCell are dropped.
        if (selStart >= cell0) {
            for (QDate d = selStart; d <= selEnd; d = d.addDays(1))
                add(static_cast<int>(cell0.daysTo(d)));
        } else {
            // When the start lies before the page, days 1 through selEnd's day of the shown month
            // are lit.
            for (int day = 1; day <= selEnd.day(); ++day)
                add(CellOfDay(day, p.firstColumn));
        }
        return cells;
    }
    const QDate weekFirst = CellDate(p, 0);
    const QDate weekLast = weekFirst.addDays(6);
    // A start inside the week lights its days up to the selection's end or the week's last day.
    // Otherwise cells 0 to selEnd's offset, capped at 6, are lit, and none if the end lies before
    // the week.
    if (selStart >= weekFirst && selStart <= weekLast) {
        for (QDate d = selStart; d <= selEnd && d <= weekLast; d = d.addDays(1))
            add(static_cast<int>(weekFirst.daysTo(d)));
    } else {
        const int last = static_cast<int>(weekFirst.daysTo(selEnd));
        for (int c = 0; c <= std::min(last, 6); ++c)
            add(c);
    }
    return cells;
}

PointingResult PointAt(PointingState& state, const ShownPeriod& period, int cell, int code) {
    PointingResult r;
    // Returns worked = false for a cell outside 0..kLastMonthCell.
    if (cell < 0 || cell > kLastMonthCell)
        return r;
    const QDate date = CellDate(period, cell);
    // Moving within the cell a held button already lights: nothing to redo.
    if (code == 1 && state.selStart && cell == state.dragCell)
        return r;
    // Plain pointing compares only the day of the month with the last day pointed at. Codes 1, -1
    // and -2 never stop here.
    if (code != -2 && code != -1 && code != 1 && state.lastPointed.isValid() &&
        date.day() == state.lastPointed.day())
        return r;
    r.worked = true;
    r.calDate = date;
    if (code == 1) {
        if (!state.selStart)
            state.selStart = date;
        if (date >= *state.selStart) {
            // The first drag cell fixes the start. lastPointed is left unchanged while dragging.
            state.selEnd = date;
        } else {
            // Dragging backwards past the start does not extend the selection.
            state.selEnd = state.selStart;
            r.calDate = *state.selStart;
        }
        r.highlighted = SelectionCells(period, *state.selStart, *state.selEnd);
        state.dragCell = cell;
    } else {
        state.dragCell = -1;
        r.highlighted = {cell};
        state.lastPointed = date;
        // Any pointing without the button held collapses the selection to the one cell and forgets
        // the start.
        state.selStart.reset();
        state.selEnd = date;
    }
    r.showTooltip = code != -2;
    // Inverse of the cell mapping: cell 3 with firstColumn 4 gives cursor day 1.
    state.cursorDay = cell - period.firstColumn + 2;
    return r;
}

CalendarKey ClassifyCalendarKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        // Holding Shift before the arrows must not start a selection on the
        // day the cursor rests on: it starts at the first day moved to.
        return CalendarKey::Ignore;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return CalendarKey::ClickLeft;
    case Qt::Key_Space:
        return CalendarKey::ClickRight;
    case Qt::Key_PageUp:
        return ctrl ? CalendarKey::PreviousYear : CalendarKey::PreviousPage;
    case Qt::Key_PageDown:
        return ctrl ? CalendarKey::NextYear : CalendarKey::NextPage;
    case Qt::Key_Left:
        return CalendarKey::CursorLeft;
    case Qt::Key_Up:
        return CalendarKey::CursorUp;
    case Qt::Key_Right:
        return CalendarKey::CursorRight;
    case Qt::Key_Down:
        return CalendarKey::CursorDown;
    case Qt::Key_Q:
        // Q and Y without Ctrl give None.
        return ctrl ? CalendarKey::EndProgram : CalendarKey::None;
    case Qt::Key_Y:
        return ctrl ? CalendarKey::ErrandEditor : CalendarKey::None;
    case Qt::Key_F1:
        return CalendarKey::Help;
    case Qt::Key_F2:
        return CalendarKey::Today;
    case Qt::Key_F3:
        return CalendarKey::MainMenu;
    case Qt::Key_F5:
        // F5 with any of Shift, Ctrl or Alt reloads the data; without them it refreshes the
        // wallpaper.
        return (shift || ctrl || alt) ? CalendarKey::ReloadData : CalendarKey::RefreshWallpaper;
    case Qt::Key_Escape:
        return CalendarKey::Close;
    case Qt::Key_F4:
        return alt ? CalendarKey::Close : CalendarKey::None;
    default:
        return CalendarKey::None;
    }
}

bool KeyRepointsCursor(int key, CalendarKey action) {
    switch (action) {
    case CalendarKey::Ignore:
    case CalendarKey::ClickLeft:
    case CalendarKey::ClickRight:
    case CalendarKey::Close:
    case CalendarKey::EndProgram:
        return false;
    default:
        // A plain Q (None) also skips re-pointing.
        return key != Qt::Key_Q;
    }
}

int MovedCursorDay(int cursorDay, CalendarKey arrow, bool weekMode) {
    const bool horizontal = arrow == CalendarKey::CursorLeft || arrow == CalendarKey::CursorRight;
    const int sign = (arrow == CalendarKey::CursorLeft || arrow == CalendarKey::CursorUp) ? -1 : 1;
    // In month mode the horizontal arrows step 1 day and the vertical ones 7. Week mode swaps
    // them: Down steps 1 and Right steps 7.
    return cursorDay + sign * (horizontal != weekMode ? 1 : 7);
}

CursorRepoint RepointCursor(int cursorDay, int firstColumn, int daysInMonth, int daysInPreviousMonth,
                            bool weekMode, bool shift, bool cellShown) {
    CursorRepoint r;
    r.code = shift ? 1 : 0;
    r.cursorDay = cursorDay;
    if (weekMode) {
        const int c = cursorDay + firstColumn - 2;
        // Before cell 0 it goes to the previous week at cell 6. Past cell 6 it goes to the next
        // week, and cursorDay 2 - firstColumn maps back to cell 0.
        if (c < 0) {
            r.pageStep = -1;
            r.cell = 6;
        } else if (c > 6) {
            r.pageStep = 1;
            r.cursorDay = 2 - firstColumn;
            r.cell = 0;
        } else {
            r.cell = c;
        }
        return r;
    }
    if (cursorDay < 1) {
        r.pageStep = -1;
        // Going before day 1 carries the cursor into the previous month: -2 with a 31-day previous
        // month gives 29. The same holds after the end: 33 in a 30-day month gives 3. Without
        // Shift the code is -1.
        r.cursorDay = cursorDay + daysInPreviousMonth;
        r.code = shift ? 1 : -1;
    } else if (cursorDay > daysInMonth) {
        r.pageStep = 1;
        r.cursorDay = cursorDay - daysInMonth;
        r.code = shift ? 1 : -1;
    } else if (!cellShown) {
        // A day that is in the month but whose cell is hidden goes forward to day 1 if its cell is
        // past 10. Otherwise it goes back to the previous month's last day.
        const bool late = cursorDay + firstColumn - 2 > 10;
        r.pageStep = late ? 1 : -1;
        r.cursorDay = late ? 1 : daysInPreviousMonth;
    }
    return r;
}

} // namespace rupa
