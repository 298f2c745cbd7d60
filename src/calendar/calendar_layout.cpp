/*
 * Turns a date and a design's settings into calendar geometry, with no widgets involved.
 * FirstColumnOf gives the first day's column, and CellOfDay, WeekRowFirstDate and WeekOfMonth all
 * build on that column. NormaliseWeek uses the row dates to keep a week row inside its month.
 * ArrangeLayoutGeometry combines ShapeWindowSize, CreditFontSize and CreditPosition with
 * per-corner tables to place the header, the grid and the credit. DayRecordsPaintOf and
 * FindDayEvent read one day's records into marks, a day colour and an event. The three globals
 * hold calendar state that is shared with the window.
 */
#include "calendar/calendar_layout.h"

#include "app/vb.h"

#include <cmath>

namespace rupa {

QDate gCalDate;
int MenuWeekday = 0;
double gLayoutScale = 1.0;

namespace {

// Sunday 1 .. Saturday 7.
int weekdayNumber(const QDate& d) {
    // Qt numbers the days Monday 1 to Sunday 7. So Sunday's 7 % 7 gives 0 and then 1, and
    // Saturday's 6 gives 7.
    return d.dayOfWeek() % 7 + 1;
}

// Rounds to the nearest pixel, with halves going away from zero: scaled(33, 1.5) is 49.5 and gives
// 50.
int scaled(double v, double s) {
    return static_cast<int>(std::lround(v * s));
}

// One corner of the month layout: the grid's origin and the places of the three header labels. All
// values are at scale 1, and negative values are measured from the right or bottom edge.
struct MonthCorner {
    int gridX, gridY; // x from the left or from the right edge (negative), likewise y
    std::array<QPoint, 3> header;
};

} // namespace

int DaysInMonthOf(int year, int month) {
    // Each month takes two digits, starting with January. February's pair is its common-year
    // length, and it is raised for leap years below.
    static const QString lengths = QStringLiteral("312831303130313130313031");
    // A month out of range gives 0 instead of reading past the table.
    if (month < 1 || month > 12)
        return 0;
    int days = Mid(lengths, 2 * month - 1, 2).toInt();
    // Gregorian rule: a year divisible by 4 but not by 100, or divisible by 400. So 2000 gets 29
    // days and 1900 keeps 28.
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        days = 29;
    return days;
}

int FirstColumnOf(const QDate& first, int weekFirstWeekDay) {
    // The double modulo keeps the result in 0..6 for any weekFirstWeekDay, and 0 then becomes
    // column 7. Example: a first day on Sunday (1) with weeks starting Monday (1) gives 0, so
    // column 7. With Sunday weeks (0), the same day is column 1.
    const int c = ((weekdayNumber(first) - weekFirstWeekDay + 7) % 7 + 7) % 7;
    return c == 0 ? 7 : c;
}

QDate WeekRowFirstDate(const QDate& first, int firstColumn, int row) {
    // Steps back to the start of row 1 and then forward one week per row. With the first in column
    // 3, row 1 starts two days before the first and row 2 starts five days after it.
    return first.addDays(-firstColumn + 1 + 7 * (row - 1));
}

int WeekOfMonth(const QDate& date, int weekFirstWeekDay) {
    const QDate first(date.year(), date.month(), 1);
    // c is the first day's column minus one (0..6), so day d falls in row 1 + (c + d - 1) / 7.
    // With the first in column 7, day 2 is already in row 2.
    const int c = ((weekdayNumber(first) - 1 - weekFirstWeekDay + 7) % 7 + 7) % 7;
    return 1 + (c + date.day() - 1) / 7;
}

WeekNormalisation NormaliseWeek(const QDate& first, int firstColumn, int weekNo) {
    const auto lastOfRow = [&](int row) { return WeekRowFirstDate(first, firstColumn, row).addDays(6); };
    const auto inMonth = [&](const QDate& d) {
        return d.year() == first.year() && d.month() == first.month();
    };
    WeekNormalisation n;
    n.weekNo = weekNo;
    // A row counts as inside the month only when its last day is in the month. A row that starts
    // in the month but spills into the next is not drawn as it stands.
    if (inMonth(lastOfRow(weekNo)))
        return n;
    // kWeekNoLastWeek asks for the month's last row that ends inside it. Example: a 31-day month
    // starting in column 7 has rows ending on days 1, 8, 15, 22 and 29, so the loop steps down
    // from 10 to 5.
    if (weekNo == kWeekNoLastWeek) {
        // Row 1 always ends inside the month, so this stops.
        while (n.weekNo > 1 && !inMonth(lastOfRow(n.weekNo)))
            --n.weekNo;
        n.action = WeekNormalisation::RedrawLast;
        return n;
    }
    // Any other row that runs past the month, however far, becomes week 1 of the following month.
    n.action = WeekNormalisation::NextMonth;
    n.weekNo = 1;
    return n;
}

int DefaultCalLocate(int designNumber) {
    // The tens digit cycles the design number through corners 0..3, negative numbers included, and
    // the units digit 3 puts the credit bottom-right. Design 5 gives 13.
    return (((designNumber % 4) + 4) % 4) * 10 + 3;
}

QString CalLocateKey(int designNumber, bool eventDesign, bool weekMode) {
    // Padded with zeros to two digits, so design 7 in week mode gives Weekly07. Event designs
    // ignore weekMode.
    const QString nn = QStringLiteral("%1").arg(designNumber, 2, 10, QLatin1Char('0'));
    if (eventDesign)
        return QStringLiteral("Event") + nn;
    return (weekMode ? QStringLiteral("Weekly") : QStringLiteral("Monthly")) + nn;
}

CalendarShape ShapeFromCode(const QString& code) {
    if (code == QLatin1String("1") || code == QLatin1String("V") || code == QLatin1String("v"))
        return CalendarShape::Portrait;
    if (code == QLatin1String("2") || code == QLatin1String("M") || code == QLatin1String("m"))
        return CalendarShape::Half;
    return CalendarShape::Landscape;
}

// Only these exact widths match. Any other picture width, 0 included, gives the landscape code.
QString ShapeCodeForWidth(int widthPixels) {
    if (widthPixels == 480)
        return QStringLiteral("2");
    if (widthPixels == 320)
        return QStringLiteral("1");
    return QStringLiteral("0");
}

QSize ShapeWindowSize(CalendarShape shape, int baseHeightPx) {
    switch (shape) {
    case CalendarShape::Portrait:
        // Portrait keeps the height and takes a width of two thirds of it: base 480 gives 320 by
        // 480.
        return {static_cast<int>(std::lround(baseHeightPx * 32.0 / 48.0)), baseHeightPx};
    case CalendarShape::Half: {
        // The half shape keeps 240 and halves only the height above it, then takes a 4:3 width.
        // Base 480 gives 480 by 360, and base 240 stays 320 by 240.
        const int h = 240 + (baseHeightPx - 240) / 2;
        return {static_cast<int>(std::lround(h * 64.0 / 48.0)), h};
    }
    case CalendarShape::Landscape:
        break;
    }
    return {static_cast<int>(std::lround(baseHeightPx * 64.0 / 48.0)), baseHeightPx};
}

double CreditFontSize(double fontSize, int windowHeightPx, bool halfHeight) {
    // Scales the font with the window height against 480 pixels, or 360 for the half shape. A half
    // window at base 480 is 360 high, so a stored 9 stays 9.
    return fontSize * windowHeightPx / (halfHeight ? 360.0 : 480.0);
}

QPoint CreditPosition(int corner, QSize window, QSize label, QPoint previous) {
    // Margins are 15 pixels from the sides, 15 from the top and 12 from the bottom.
    const int w = window.width(), h = window.height();
    switch (corner) {
    case 0:
        return {15, 15};
    case 1:
        return {w - label.width() - 15, 15};
    case 2:
        return {15, h - label.height() - 12};
    case 3:
        return {w - label.width() - 15, h - label.height() - 12};
    default:
        return previous;
    }
}

CalendarLayout ArrangeLayoutGeometry(const LayoutInput& in) {
    CalendarLayout out;
    const double s = in.scale;
    out.window = ShapeWindowSize(in.shape, in.baseHeightPx);
    out.halfHeight = in.shape == CalendarShape::Half;
    out.creditFontSize = CreditFontSize(in.creditFontSize, out.window.height(), out.halfHeight);
    // The tens digit picks the corner for the header and grid, and the units digit picks the
    // credit corner. So 30 puts the grid bottom-right and the credit top-left.
    const int corner = in.calLocate / 10;
    out.credit = CreditPosition(in.calLocate % 10, out.window, in.creditSize, in.previousCredit);
    // The header starts from its previous places and gridOrigin from (0,0). A corner digit above 3
    // therefore keeps the header where it was but puts the grid at the top-left.
    out.header = in.previousHeader;
    out.cell = QSize(scaled(33, s), scaled(30, s));

    // W and H are the new shape's window size. Negative offsets are scaled before being added to
    // them: at scale 1 in a 640-wide window, -255 gives 385.
    const int W = out.window.width(), H = out.window.height();
    // Offsets from the right or bottom edge are written as negative numbers.
    const auto x = [&](int v) { return v < 0 ? W + scaled(v, s) : scaled(v, s); };
    const auto y = [&](int v) { return v < 0 ? H + scaled(v, s) : scaled(v, s); };
    if (!in.weekMode) {
        static const std::array<MonthCorner, 4> corners{{
            // On the left the heading starts past the frame's 10-pixel border, so a
            // two-digit month number does not run into it.
            {10, 55, {QPoint(10, 5), QPoint(70, 13), QPoint(70, 29)}},
            {-255, 55, {QPoint(-260, 5), QPoint(-200, 13), QPoint(-200, 29)}},
            {10, -190, {QPoint(10, -235), QPoint(70, -227), QPoint(70, -211)}},
            {-255, -190, {QPoint(-260, -235), QPoint(-200, -227), QPoint(-200, -211)}},
        }};
        out.headerShown = {true, true, true};
        if (corner >= 0 && corner <= 3) {
            const MonthCorner& c = corners[static_cast<size_t>(corner)];
            out.gridOrigin = {x(c.gridX), y(c.gridY)};
            for (size_t k = 0; k < 3; ++k)
                out.header[k] = {x(c.header[k].x()), y(c.header[k].y())};
        }
        // Month cells fill seven columns per row from the origin. At scale 1, cell 9 sits at the
        // origin plus (66, 30).
        for (int i = 0; i < kCellCount; ++i)
            out.cells[static_cast<size_t>(i)] = QRect(QPoint(out.gridOrigin.x() + out.cell.width() * (i % 7),
                                                             out.gridOrigin.y() + scaled(30, s) * (i / 7)),
                                                      out.cell);
        return out;
    }
    static const std::array<std::pair<QPoint, QPoint>, 4> weekCorners{{
        {QPoint(10, 14), QPoint(40, 4)},
        {QPoint(-50, 14), QPoint(-96, 4)},
        {QPoint(10, -226), QPoint(40, -74)},
        {QPoint(-50, -226), QPoint(-96, -74)},
    }};
    // Week mode shows only the month numeral. The week's seven cells stack in one column down from
    // the grid origin.
    out.headerShown = {true, false, false};
    if (corner >= 0 && corner <= 3) {
        const auto& c = weekCorners[static_cast<size_t>(corner)];
        out.gridOrigin = {x(c.first.x()), y(c.first.y())};
        out.header[0] = {x(c.second.x()), y(c.second.y())};
    }
    for (int i = 0; i < kCellCount; ++i) {
        // Cells past the week's seven are never filled in week mode; they keep a harmless place.
        const int row = i < 7 ? i : 6;
        out.cells[static_cast<size_t>(i)] =
            QRect(QPoint(out.gridOrigin.x(), out.gridOrigin.y() + scaled(30, s) * row), out.cell);
    }
    return out;
}

QRect WeekNumeralClearOfDays(QRect box, int inkLeft, int inkRight, QRect column) {
    const int gap = 2;
    if (box.center().x() >= column.center().x()) {
        const int spill = column.right() + 1 + gap - inkLeft;
        return spill > 0 ? box.translated(spill, 0) : box;
    }
    const int spill = inkRight + gap - column.left();
    return spill > 0 ? box.translated(-spill, 0) : box;
}

DayRecordsPaint DayRecordsPaintOf(const RecordCollection& records) {
    DayRecordsPaint paint;
    for (const RecordPtr& r : records) {
        if (r->Kakutyou.startsWith(QLatin1Char('1'))) {
            paint.dayColor = r->Color;
            continue;
        }
        const int j = static_cast<int>(paint.marks.size());
        paint.marks.push_back({r->Mark, r->Color, (2 * j) % 7});
    }
    return paint;
}

std::optional<DayEvent> FindDayEvent(const RecordCollection& records) {
    std::optional<DayEvent> found;
    for (const RecordPtr& r : records) {
        if (r->Syubetu.startsWith(QLatin1String("IC")))
            found = DayEvent{ValInt(Mid(r->Syubetu, 3, 1)), r->Naiyou};
    }
    return found;
}

QString MonthNumberText(int month) {
    // Pads to width 2 with a space, so single-digit months line up with 10 to 12.
    return QStringLiteral("%1").arg(month, 2);
}

} // namespace rupa
