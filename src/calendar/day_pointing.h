#pragma once
// Pointing at the calendar's days: which date a cell shows, which cells a
// selection lights, and the pointing rules that decide when the tooltip is
// rebuilt. Codes: 0 plain pointing by the mouse, 1 with the left button held
// (extends the selection), -1 by the program with tooltip, -2 without.
#include <QDate>
#include <QList>
#include <Qt>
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
    // The cell a held left button last pointed at: moving within it rebuilds
    // nothing. -1 after any other pointing or a redraw.
    int dragCell = -1;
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

// What a key does in the calendar window.
enum class CalendarKey {
    None,         // no action of its own (the cursor is still pointed at again)
    Ignore,       // a modifier alone: nothing at all
    ClickLeft,    // Enter
    ClickRight,   // Space
    PreviousPage, // PgUp
    NextPage,     // PgDn
    PreviousYear, // Ctrl+PgUp
    NextYear,     // Ctrl+PgDn
    CursorLeft,
    CursorUp,
    CursorRight,
    CursorDown,
    EndProgram,       // Ctrl+Q
    ErrandEditor,     // Ctrl+Y
    Help,             // F1
    Today,            // F2
    MainMenu,         // F3
    RefreshWallpaper, // F5
    ReloadData,       // F5 with Shift, Ctrl or Alt
    Close,            // Esc, Alt+F4
};
CalendarKey ClassifyCalendarKey(int key, Qt::KeyboardModifiers modifiers);
// Whether the cursor is pointed at again after the key (an arrow ignored
// during a drawing is the caller's own exception).
bool KeyRepointsCursor(int key, CalendarKey action);

// An arrow moves the cursor a day or a week; week mode runs the days down a column.
int MovedCursorDay(int cursorDay, CalendarKey arrow, bool weekMode);

// Where the cursor is pointed at again after a key.
struct CursorRepoint {
    int pageStep = 0;        // -1 the previous page (month or week), +1 the next, 0 stay
    int cursorDay = 1;       // the cursor once the page has changed
    std::optional<int> cell; // week mode: the cell; month mode: cursorDay + the new first column - 2
    int code = 0;            // the pointing code
};
// cellShown: whether the cursor's cell on the present page is shown (month mode).
CursorRepoint RepointCursor(int cursorDay, int firstColumn, int daysInMonth, int daysInPreviousMonth,
                            bool weekMode, bool shift, bool cellShown);

} // namespace rupa
