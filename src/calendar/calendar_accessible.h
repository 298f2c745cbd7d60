#pragma once
// What a screen reader reads of the calendar: its days are painted, not
// widgets, so the window answers for them as a table of day cells, and the
// painted toolbox buttons answer as push buttons named by what they do.
#include <QDate>
#include <QList>
#include <QString>

class QAccessibleInterface;

namespace rupa {

class frmCal;

// Registers the calendar's accessibility factory; calling it again does nothing.
void installCalendarAccessibility();

// The cells a reader sees, in reading order: the month's days or the week's seven.
QList<std::pair<QDate, int>> accessibleDayCells(const frmCal& cal);

// A day cell's accessible name: 今日 for today, then the day as its tooltip tells it, on one line.
QString accessibleDayName(const QDate& day);

// Tells a reader that the shown days changed (a page turn) or that the cursor moved to a day.
void notifyDaysChanged(frmCal* cal);
void notifyDayFocused(frmCal* cal, const QDate& day);

} // namespace rupa
