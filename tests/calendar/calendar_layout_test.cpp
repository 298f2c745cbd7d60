/*
 * Tests the pure calendar arithmetic and layout functions, with no window involved. They cover
 * month lengths, the grid column of a month's first day, the cell of each day, and week rows with
 * paging between months. They also cover the ini keys and defaults for layout corners, window
 * sizes per shape, credit placement, and month and week layout geometry. Further checks cover
 * moving the week's month numeral off the day column, and how a day's records become marks, a day
 * colour and an event. The record helper builds a shared OneData with only the fields these
 * functions read.
 */
#include "calendar/calendar_layout.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

// Builds a record with only the mark, colour, Kakutyou, Syubetu and Naiyou set. The default
// Kakutyou "0000" makes a plain mark, while values starting with 1 such as "1000" or "1" make a
// day-colouring record in DayRecordsPaintOf.
RecordPtr record(const QString& mark, int color, const QString& kakutyou = QStringLiteral("0000"),
                 const QString& syubetu = QString(), const QString& naiyou = QString()) {
    auto r = std::make_shared<OneData>();
    r->Mark = mark;
    r->Color = color;
    r->Kakutyou = kakutyou;
    r->Syubetu = syubetu;
    r->Naiyou = naiyou;
    return r;
}

TEST(MonthArithmetic, DaysInMonth) {
    const struct {
        int year, month, days;
    } cases[] = {{1900, 2, 28}, {2000, 2, 29},  {2100, 2, 28}, {2024, 2, 29}, {2023, 2, 28},
                 {2026, 4, 30}, {2026, 12, 31}, {2026, 1, 31}, {2026, 9, 30}};
    // The century rule is covered: 1900 and 2100 are not leap years, 2000 is. Months of 30 and 31
    // days are checked alongside.
    for (const auto& c : cases)
        EXPECT_EQ(DaysInMonthOf(c.year, c.month), c.days) << c.year << "/" << c.month;
}

TEST(MonthArithmetic, FirstColumnAndCells) {
    const struct {
        QDate first;
        int weekFirstWeekDay, column;
    } cases[] = {
        {QDate(2026, 2, 1), 0, 1}, // a Sunday
        {QDate(2026, 2, 1), 1, 7}, // Monday first: the Sunday goes to the last column
        {QDate(2026, 8, 1), 0, 7}, // a Saturday
        {QDate(2026, 8, 1), 1, 6},  {QDate(2026, 12, 1), 0, 3}, // a Tuesday
        {QDate(2026, 12, 1), 6, 4},
    };
    // Columns count from 1 at the chosen first weekday. With Saturday first (6), a Tuesday is the
    // fourth column: Saturday, Sunday, Monday, Tuesday.
    for (const auto& c : cases)
        EXPECT_EQ(FirstColumnOf(c.first, c.weekFirstWeekDay), c.column)
            << c.first.toString(Qt::ISODate).toStdString();
    // The largest month: 31 days from column 7 fill cells 6..36.
    EXPECT_EQ(CellOfDay(1, 7), 6);
    EXPECT_EQ(CellOfDay(31, 7), kLastMonthCell);
}

TEST(MonthArithmetic, WeekRowsAndTodaysWeek) {
    const QDate first(2026, 12, 1); // Tuesday, column 3
    // Row 1 starts on the first day of the week holding the 1st. December 1 sits in column 3, so
    // row 1 begins two days earlier on 11/29 and row 5 four weeks later on 12/27.
    EXPECT_EQ(WeekRowFirstDate(first, 3, 1), QDate(2026, 11, 29));
    EXPECT_EQ(WeekRowFirstDate(first, 3, 5), QDate(2026, 12, 27));
    const struct {
        QDate date;
        int weekFirstWeekDay, row;
    } cases[] = {{QDate(2026, 12, 1), 0, 1},  {QDate(2026, 12, 5), 0, 1},  {QDate(2026, 12, 6), 0, 2},
                 {QDate(2026, 12, 24), 0, 4}, {QDate(2026, 12, 31), 0, 5}, {QDate(2026, 2, 1), 1, 1},
                 {QDate(2026, 2, 2), 1, 2}};
    // A new row starts on each first weekday: with Sunday first, Saturday 12/5 is still row 1 and
    // Sunday 12/6 opens row 2. With Monday first, Sunday 2/1 is row 1 and Monday 2/2 row 2.
    for (const auto& c : cases)
        EXPECT_EQ(WeekOfMonth(c.date, c.weekFirstWeekDay), c.row)
            << c.date.toString(Qt::ISODate).toStdString();
}

TEST(MonthArithmetic, WeekPagingNormalisation) {
    const QDate dec(2026, 12, 1); // rows end 12/5, 12/12, 12/19, 12/26, 1/2
    const int fc = FirstColumnOf(dec, 0);
    // Row 4 runs 12/20..12/26, wholly inside December, so it is drawn as it is.
    EXPECT_EQ(NormaliseWeek(dec, fc, 4).action, WeekNormalisation::Draw);
    // The row holding the 31st ends in January: week 1 of January instead.
    const WeekNormalisation past = NormaliseWeek(dec, fc, 5);
    EXPECT_EQ(past.action, WeekNormalisation::NextMonth);
    EXPECT_EQ(past.weekNo, 1);
    // Week 10 is the last row that ends inside the month.
    const WeekNormalisation last = NormaliseWeek(dec, fc, kWeekNoLastWeek);
    EXPECT_EQ(last.action, WeekNormalisation::RedrawLast);
    EXPECT_EQ(last.weekNo, 4);
    // February 2026 fills exactly four rows.
    const QDate feb(2026, 2, 1);
    // February 2026 starts on a Sunday and has 28 days, so its fourth row ends on the 28th and is
    // the last.
    EXPECT_EQ(NormaliseWeek(feb, FirstColumnOf(feb, 0), kWeekNoLastWeek).weekNo, 4);
}

TEST(Layout, CalLocateKeysAndDefaults) {
    // Defaults differ by month: June's design sits at 23, December's at 3 and January's at 13.
    EXPECT_EQ(DefaultCalLocate(6), 23);
    EXPECT_EQ(DefaultCalLocate(12), 3);
    EXPECT_EQ(DefaultCalLocate(1), 13);
    EXPECT_EQ(CalLocateKey(6, false, false), QStringLiteral("Monthly06"));
    EXPECT_EQ(CalLocateKey(3, false, true), QStringLiteral("Weekly03"));
    // The event flag wins over the week flag when the key is built, and the number is always two
    // digits.
    EXPECT_EQ(CalLocateKey(1, true, true), QStringLiteral("Event01"));
    EXPECT_EQ(ShapeCodeForWidth(480), QStringLiteral("2"));
    EXPECT_EQ(ShapeCodeForWidth(320), QStringLiteral("1"));
    EXPECT_EQ(ShapeCodeForWidth(640), QStringLiteral("0"));
    // A width of 0, as from a missing picture, gives the same code "0" as 640.
    EXPECT_EQ(ShapeCodeForWidth(0), QStringLiteral("0"));
    EXPECT_EQ(ShapeFromCode(QStringLiteral("m")), CalendarShape::Half);
    EXPECT_EQ(ShapeFromCode(QStringLiteral("V")), CalendarShape::Portrait);
    // An unknown code such as "x" falls back to Landscape, and "m" and "V" name Half and Portrait.
    EXPECT_EQ(ShapeFromCode(QStringLiteral("x")), CalendarShape::Landscape);
}

TEST(Layout, ShapesAndCredit) {
    EXPECT_EQ(ShapeWindowSize(CalendarShape::Landscape, 480), QSize(640, 480));
    EXPECT_EQ(ShapeWindowSize(CalendarShape::Portrait, 480), QSize(320, 480));
    EXPECT_EQ(ShapeWindowSize(CalendarShape::Half, 480), QSize(480, 360));
    // Half with height 480 gives 480x360, but height 240 gives 320x240, so its width is not one
    // fixed ratio of the height.
    EXPECT_EQ(ShapeWindowSize(CalendarShape::Half, 240), QSize(320, 240));
    EXPECT_DOUBLE_EQ(CreditFontSize(9, 480, false), 9);
    EXPECT_DOUBLE_EQ(CreditFontSize(9, 360, true), 9);
    // The font shrinks with the height: 9 * 240 / 480 = 4.5. With the half flag, 360 counts as
    // full size and keeps 9.
    EXPECT_DOUBLE_EQ(CreditFontSize(9, 240, false), 4.5);
    const QSize w(640, 480), l(50, 12);
    EXPECT_EQ(CreditPosition(0, w, l, {}), QPoint(15, 15));
    // For a 50x12 credit in 640x480, the right corners put x at 640 - 50 - 15 = 575. The bottom
    // corners put y at 480 - 12 - 12 = 456, and any corner beyond 3 uses the given point.
    EXPECT_EQ(CreditPosition(1, w, l, {}), QPoint(575, 15));
    EXPECT_EQ(CreditPosition(2, w, l, {}), QPoint(15, 456));
    EXPECT_EQ(CreditPosition(3, w, l, {}), QPoint(575, 456));
    EXPECT_EQ(CreditPosition(7, w, l, QPoint(3, 4)), QPoint(3, 4));
}

TEST(Layout, MonthAndWeekCorners) {
    const struct {
        bool week;
        int locate;
        QPoint grid, header0;
        QPoint cell8; // month: row 1, column 1; week: the second cell
    } cases[] = {
        {false, 3, {10, 55}, {10, 5}, {43, 85}},      {false, 13, {385, 55}, {380, 5}, {418, 85}},
        {false, 23, {10, 290}, {10, 245}, {43, 320}}, {false, 33, {385, 290}, {380, 245}, {418, 320}},
        {true, 3, {10, 14}, {40, 4}, {10, 44}},       {true, 13, {590, 14}, {544, 4}, {590, 44}},
        {true, 23, {10, 254}, {40, 406}, {10, 284}},  {true, 33, {590, 254}, {544, 406}, {590, 284}},
    };
    for (const auto& c : cases) {
        LayoutInput in;
        in.weekMode = c.week;
        in.calLocate = c.locate;
        // The default input is a 640x480 landscape month. The tens digit of calLocate picks the
        // corner: 3 top-left, 13 top-right, 23 bottom-left, 33 bottom-right.
        const CalendarLayout l = ArrangeLayoutGeometry(in);
        EXPECT_EQ(l.window, QSize(640, 480));
        EXPECT_EQ(l.gridOrigin, c.grid) << c.locate << (c.week ? " week" : " month");
        EXPECT_EQ(l.header[0], c.header0) << c.locate;
        // Cells are 33x30. Month cell 8 lies one row and one column from the origin, at (10+33,
        // 55+30) = (43, 85). Week cells stack downward, so week cell 1 is at (10, 14+30).
        EXPECT_EQ(l.cells[c.week ? 1 : 8].topLeft(), c.cell8) << c.locate;
        EXPECT_EQ(l.cells[0].size(), QSize(33, 30));
        // Header label 1 is shown only in month layouts.
        EXPECT_EQ(l.headerShown[1], !c.week);
    }
    // A corner digit above 3: the grid at the top-left, the header where it was.
    LayoutInput odd;
    odd.calLocate = 43;
    // These earlier header points are kept when the corner digit is out of range, as the check on
    // header 2 shows.
    odd.previousHeader = {QPoint(7, 8), QPoint(9, 10), QPoint(11, 12)};
    const CalendarLayout l = ArrangeLayoutGeometry(odd);
    EXPECT_EQ(l.gridOrigin, QPoint(0, 0));
    EXPECT_EQ(l.header[2], QPoint(11, 12));
    // The half-height shape and a scaled window.
    LayoutInput half;
    half.shape = CalendarShape::Half;
    // Cells scale with rounding: 33 x 1.25 = 41.25 gives 41 and 30 x 1.25 = 37.5 gives 38. The
    // window stays at the Half shape's 480x360.
    half.scale = 1.25;
    const CalendarLayout h = ArrangeLayoutGeometry(half);
    EXPECT_TRUE(h.halfHeight);
    EXPECT_EQ(h.window, QSize(480, 360));
    EXPECT_EQ(h.cell, QSize(41, 38));
}

TEST(Layout, TheWeeksMonthNumberKeepsOffTheDays) {
    // The default week layouts: a column 33 wide on the left (10..42) or the right (590..622).
    const QRect leftColumn(10, 254, 33, 210);
    const QRect rightColumn(590, 14, 33, 210);
    const struct {
        const char* what;
        QRect box;
        int inkLeft, inkRight;
        QRect column;
        int left;
    } cases[] = {
        {"ink clear of a left column stays put", QRect(40, 406, 60, 56), 46, 96, leftColumn, 40},
        {"ink reaching a left column moves right", QRect(40, 406, 60, 56), 38, 102, leftColumn, 47},
        {"ink reaching a right column moves left", QRect(544, 4, 60, 56), 546, 600, rightColumn, 532},
        {"ink clear of a right column stays put", QRect(544, 4, 60, 56), 550, 580, rightColumn, 544},
    };
    for (const auto& c : cases) {
        // The box moves just far enough that its ink keeps 2 pixels off the column. With the left
        // column ending at 42 and ink starting at 38, ink must start at 45, so the box moves 7 to
        // 47. With the right column starting at 590 and ink ending at 599, ink must end at 587, so
        // the box moves 12 to 532.
        const QRect moved = WeekNumeralClearOfDays(c.box, c.inkLeft, c.inkRight, c.column);
        EXPECT_EQ(moved.left(), c.left) << c.what;
        EXPECT_EQ(moved.size(), c.box.size()) << c.what;
        const int shift = moved.left() - c.box.left();
        // Ink spans inkLeft to inkRight - 1 and moves with the box; widened by 2 on each side it
        // must still miss the column.
        const QRect ink(QPoint(c.inkLeft + shift, moved.top()),
                        QPoint(c.inkRight + shift - 1, moved.bottom()));
        EXPECT_FALSE(ink.adjusted(-2, 0, 2, 0).intersects(c.column)) << c.what;
    }
}

TEST(DayRecords, MarksDropAndDayColour) {
    RecordCollection nine;
    for (int i = 0; i < 9; ++i)
        nine.add(record(QStringLiteral("○"), i % 8));
    const DayRecordsPaint p = DayRecordsPaintOf(nine);
    ASSERT_EQ(p.marks.size(), 9u);
    // Drops follow 2*j mod 7: the fifth mark (j 4) gives 8 mod 7 = 1, and the eighth (j 7) comes
    // back to 0.
    const int drops[] = {0, 2, 4, 6, 1, 3, 5, 0, 2};
    for (size_t j = 0; j < 9; ++j)
        EXPECT_EQ(p.marks[j].drop, drops[j]) << j;
    // With no day-colouring record the day colour is empty rather than 0.
    EXPECT_FALSE(p.dayColor);

    RecordCollection colours;
    colours.add(record(QStringLiteral("△"), 3, QStringLiteral("1000")));
    colours.add(record(QStringLiteral("○"), 2));
    colours.add(record(QStringLiteral("×"), 5, QStringLiteral("1")));
    const DayRecordsPaint c = DayRecordsPaintOf(colours);
    // Two of the three records colour the day and yield no mark. The one mark left, being the
    // first on the day, has drop 0.
    ASSERT_EQ(c.marks.size(), 1u); // day-colouring records add no mark
    EXPECT_EQ(c.marks[0].caption, QStringLiteral("○"));
    EXPECT_EQ(c.marks[0].drop, 0);
    EXPECT_EQ(c.dayColor, 5); // the later record wins
}

TEST(DayRecords, TheLastEventOfTheDayWins) {
    RecordCollection day;
    day.add(record(QString(), 0, QStringLiteral("0"), QStringLiteral("IC1"), QStringLiteral("入社記念日")));
    day.add(record(QString(), 0, QStringLiteral("0"), QStringLiteral("記念日"), QStringLiteral("other")));
    // The Syubetu IC followed by a digit gives the event number. A record whose Syubetu is not of
    // that form leaves the event at 1.
    EXPECT_EQ(FindDayEvent(day)->number, 1);
    day.add(record(QString(), 0, QStringLiteral("0"), QStringLiteral("IC0"), QStringLiteral("誕生日")));
    const auto e = FindDayEvent(day);
    // The later IC0 record replaces the event, and its Naiyou becomes the event text.
    EXPECT_EQ(e->number, 0);
    EXPECT_EQ(e->text, QStringLiteral("誕生日"));
    EXPECT_FALSE(FindDayEvent(RecordCollection()));
}

TEST(Layout, MonthNumberText) {
    // A one-digit month gets a leading space, so both forms are two characters wide.
    EXPECT_EQ(MonthNumberText(1), QStringLiteral(" 1"));
    EXPECT_EQ(MonthNumberText(10), QStringLiteral("10"));
}

} // namespace
} // namespace rupa
