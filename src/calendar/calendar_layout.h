#pragma once
// The arithmetic behind the month and week calendar: where each day of a
// month stands in the grid of 42 cells, which week row is which, where the
// header, the grid and the credit go for each of the four corners and three
// window shapes, and what one day's records put on its cell.
#include "data/one_data.h"

#include <QDate>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace rupa {

// The calendar's current date: the shown month's first day, the day before a
// shown week row, or the day last pointed at.
extern QDate gCalDate;
// The weekday (Sunday 0) whose colour the day menu's colour items change.
extern int MenuWeekday;
// The calendar window's width in pixels at creation divided by 640.
extern double gLayoutScale;

inline constexpr int kCellCount = 42;     // lblDay(0..41)
inline constexpr int kLastMonthCell = 36; // a month never reaches further
inline constexpr int kBackOffset = 100;   // lblDay(i + 100) is the back copy of lblDay(i)
inline constexpr int kWeekNoLastWeek = 10;

int DaysInMonthOf(int year, int month);

// Column (1..7) of the month's first day; weekFirstWeekDay 0 = Sunday .. 6.
int FirstColumnOf(const QDate& first, int weekFirstWeekDay);
// Month mode: the cell of day d.
inline int CellOfDay(int day, int firstColumn) {
    return day + firstColumn - 2;
}
// The first date of week row n (1-based) of the month grid.
QDate WeekRowFirstDate(const QDate& first, int firstColumn, int row);
// The week row (1-based) of a date in its own month's grid.
int WeekOfMonth(const QDate& date, int weekFirstWeekDay);

// What the start of a week-mode drawing does with WeekNo.
struct WeekNormalisation {
    enum Action {
        Draw,       // the row ends inside the month: draw it
        RedrawLast, // WeekNo was 10: now the last row ending in the month, redraw
        NextMonth,  // the row ends in the next month: week 1 of the next month
    } action = Draw;
    int weekNo = 1;
};
WeekNormalisation NormaliseWeek(const QDate& first, int firstColumn, int weekNo);

// "CalLocate" value used when a design has none.
int DefaultCalLocate(int designNumber);
// "Monthly" + NN, "Weekly" + NN or "Event" + NN.
QString CalLocateKey(int designNumber, bool eventDesign, bool weekMode);

enum class CalendarShape { Landscape, Portrait, Half };
// "0"/"L"/"l", "1"/"V"/"v", "2"/"M"/"m"; anything else is landscape.
CalendarShape ShapeFromCode(const QString& code);
// "2" for a picture 480 pixels wide, "1" for 320, "0" otherwise.
QString ShapeCodeForWidth(int widthPixels);

struct LayoutInput {
    CalendarShape shape = CalendarShape::Landscape;
    int calLocate = 3; // tens: header and grid corner; units: credit corner
    bool weekMode = false;
    int baseHeightPx = 480;    // BaseHeight in pixels
    double scale = 1.0;        // gLayoutScale
    QSize creditSize;          // the credit label's size after its font was scaled
    double creditFontSize = 9; // "FontSize"
    // Header positions before this layout; kept when the corner digit is above 3.
    std::array<QPoint, 3> previousHeader{};
    QPoint previousCredit;
};

struct CalendarLayout {
    QSize window;
    bool halfHeight = false;
    double creditFontSize = 9;
    QPoint credit;
    QPoint gridOrigin;
    std::array<QPoint, 3> header{}; // lblCal(0..2); back copies sit one pixel right and down
    std::array<bool, 3> headerShown{};
    QSize cell;
    std::array<QRect, kCellCount> cells{}; // front day labels; cells past the week's seven keep month places
};

// The window size of a shape for a base height in pixels.
QSize ShapeWindowSize(CalendarShape shape, int baseHeightPx);
// The credit font size for a window height and shape.
double CreditFontSize(double fontSize, int windowHeightPx, bool halfHeight);
// Places the credit label in its corner; other digits leave it where it was.
QPoint CreditPosition(int corner, QSize window, QSize label, QPoint previous);
CalendarLayout ArrangeLayoutGeometry(const LayoutInput& in);
// In week mode the big month number stands beside the column of days. Ink
// that reaches the column (a wide font standing in for Arial) would cover the
// days: the box then moves away from the column just far enough that the ink,
// from inkLeft to inkRight in the window, keeps a gap of two pixels.
QRect WeekNumeralClearOfDays(QRect box, int inkLeft, int inkRight, QRect column);

// What one day's records put on its cell.
struct MarkPaint {
    QString caption;
    int color = 0;
    int drop = 0; // pixels below the cell's top: 0, 2, 4, 6, 1, 3, 5, 0 …
};
struct DayRecordsPaint {
    std::vector<MarkPaint> marks;
    std::optional<int> dayColor; // the last record that colours the day
};
DayRecordsPaint DayRecordsPaintOf(const RecordCollection& records);

// Today's event among a day's records: "IC" + number; the last one wins.
struct DayEvent {
    int number = 0;
    QString text;
};
std::optional<DayEvent> FindDayEvent(const RecordCollection& records);

// " 1" .. " 9", "10" .. "12".
QString MonthNumberText(int month);

} // namespace rupa
