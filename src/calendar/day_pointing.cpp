#include "calendar/day_pointing.h"

#include "calendar/calendar_layout.h"

namespace rupa {

QDate CellDate(const ShownPeriod& p, int cell) {
    QDate d = p.first.addDays(cell - p.firstColumn + 1);
    if (p.weekMode())
        d = d.addDays(7 * (p.weekNo - 1));
    return d;
}

int WeekCellOf(const QDate& date, int weekFirstWeekDay) {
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
        if (selStart >= cell0) {
            for (QDate d = selStart; d <= selEnd; d = d.addDays(1))
                add(static_cast<int>(cell0.daysTo(d)));
        } else {
            for (int day = 1; day <= selEnd.day(); ++day)
                add(CellOfDay(day, p.firstColumn));
        }
        return cells;
    }
    const QDate weekFirst = CellDate(p, 0);
    const QDate weekLast = weekFirst.addDays(6);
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
    if (cell < 0 || cell > kLastMonthCell)
        return r;
    const QDate date = CellDate(period, cell);
    if (code != -2 && code != -1 && code != 1 && state.lastPointed.isValid() &&
        date.day() == state.lastPointed.day())
        return r;
    r.worked = true;
    r.calDate = date;
    if (code == 1) {
        if (!state.selStart)
            state.selStart = date;
        if (date >= *state.selStart) {
            state.selEnd = date;
        } else {
            // Dragging backwards past the start does not extend the selection.
            state.selEnd = state.selStart;
            r.calDate = *state.selStart;
        }
        r.highlighted = SelectionCells(period, *state.selStart, *state.selEnd);
    } else {
        r.highlighted = {cell};
        state.lastPointed = date;
        state.selStart.reset();
        state.selEnd = date;
    }
    r.showTooltip = code != -2;
    state.cursorDay = cell - period.firstColumn + 2;
    return r;
}

} // namespace rupa
