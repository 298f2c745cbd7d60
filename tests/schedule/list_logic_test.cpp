// The list mode's texts, sorting, search and the editor's day for a record;
// the notebook's pages and cells; the move engine on a real data file.
#include "schedule/list_model_logic.h"

#include "app/colors.h"
#include "app/globals.h"
#include "data/data_file.h"
#include "data/date_code.h"
#include "data/record_groups.h"
#include "schedule/notebook_edit.h"
#include "schedule/notebook_layout.h"
#include "schedule/quick_write.h"
#include "support/schedule_set_fixture.h"

namespace rupa {
namespace {

using platform::MsgResult;

// Each code kind has its own fixed-width text, with padded digits so rows line up. "Sch 10/ 99/ 1/
// 3" has 99 as the marker of a weekday date, 1 as the week and 3 as Wednesday. In "Tei 0: 13" and
// "Tei 0: 23", the leading 1 or 2 picks A or B week. In "Tei 0: 3: 12", the trailing 12 leaves the
// text unchanged.
TEST(ListDateText, EveryKindAndItsAlignment) {
    const struct {
        QString code, text;
    } cases[] = {
        {QStringLiteral("Sch 2000/ 10/ 5"), QStringLiteral("2000年 10月  5日")},
        {QStringLiteral("Sch 5/ 15"), QStringLiteral(" 5月 15日")},
        {QStringLiteral("Sch 10/ 99/ 1/ 3"), QStringLiteral(" 10月第 1水曜日")},
        // A second record of the same day keeps the weekday of the first.
        {QStringLiteral("Sch 10/ 99/ 1/ 3: 1"), QStringLiteral(" 10月第 1水曜日")},
        {QStringLiteral("Tei 10: 5"), QStringLiteral("毎月      5日")},
        {QStringLiteral("Tei 1: 3"), QStringLiteral("毎月第1水曜日")},
        {QStringLiteral("Tei 0: 13"), QStringLiteral("隔週 A 水曜日")},
        {QStringLiteral("Tei 0: 23"), QStringLiteral("隔週 B 水曜日")},
        {QStringLiteral("Tei 0: 3: 12"), QStringLiteral("毎週   水曜日")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listDateText(c.code), c.text) << c.code.toStdString();
}

// Data is loaded once per test. all() returns the size of colAllData, which the tests pass to
// buildShownList to list the records of every group.
struct ListLogicTest : test::ScheduleSetFixture {
    ListLogicTest() { personal().LoadData(); }
    int all() const { return int(gSchedules.colAllData.size()); }
};

TEST_F(ListLogicTest, PeriodSortPutsTenDaysBetweenOneAndTwoWeeks) {
    // The periods are 15, 11 and 8, shown as two weeks, ten days and one week. Sorting uses the
    // numbers, 8 < 11 < 15, not the texts, so ten days falls between the weeks.
    add(personal(), QStringLiteral("Sch 1/ 1"), QStringLiteral("two weeks"))->Kikan = 15;
    add(personal(), QStringLiteral("Sch 1/ 2"), QStringLiteral("ten days"))->Kikan = 11;
    add(personal(), QStringLiteral("Sch 1/ 3"), QStringLiteral("one week"))->Kikan = 8;
    ShownList list = buildShownList(gSchedules, 0, 0);
    EXPECT_EQ(list.status, QStringLiteral("個人 はただいま3件承っております。"));
    sortShown(list, ColKikan);
    QStringList order, periods;
    for (const RecordPtr& r : list.rows) {
        order << r->Naiyou;
        periods << cellText(*r, ColKikan, {});
    }
    EXPECT_EQ(order, (QStringList{"one week", "ten days", "two weeks"}));
    EXPECT_EQ(periods, (QStringList{"一週間前", "10日前", "二週間前"}));
    // With the third flag set, the arrow comes with the padded column name; without it, only the
    // arrow is returned.
    EXPECT_EQ(sortHeader(ColKikan, true, true), QStringLiteral("  △期間"));
    EXPECT_EQ(sortHeader(ColKikan, true, false), QStringLiteral("△"));
}

// Rows 2 and 5 hold "ABC", so a lower-case search must match regardless of case.
TEST_F(ListLogicTest, SearchMovesFoundRowsToTheTopLastFoundFirst) {
    for (int i = 1; i <= 6; ++i)
        add(personal(), codeYearly(1, i),
            i == 2 || i == 5 ? QStringLiteral("row %1 ABC").arg(i) : QStringLiteral("row %1").arg(i));
    ShownList list = buildShownList(gSchedules, all(), 0);
    // Found rows move to the top with the last found first, row 5 then row 2, and the other rows
    // keep their order after them.
    EXPECT_EQ(searchShown(list, QStringLiteral("abc")), 2);
    EXPECT_EQ(list.status, QStringLiteral(" 2件見付かりました。"));
    EXPECT_EQ(list.rows[0]->Naiyou, QStringLiteral("row 5 ABC"));
    EXPECT_EQ(list.rows[1]->Naiyou, QStringLiteral("row 2 ABC"));
    EXPECT_EQ(list.rows[2]->Naiyou, QStringLiteral("row 1"));
    // A search with no match returns 0 and sets the not-found status.
    EXPECT_EQ(searchShown(list, QStringLiteral("zzz")), 0);
    EXPECT_EQ(list.status, QStringLiteral(" 見付かりませんでした。"));
}

TEST_F(ListLogicTest, KindFilterAndDateOrderWithPositionKeys) {
    add(personal(), codeWeekly(3), QStringLiteral("weekly"));
    add(personal(), codeOnce(2000, 10, 5), QStringLiteral("once"));
    add(personal(), codeWeekly(1), QStringLiteral("monday"));
    // The third argument 7 keeps only weekly records, so the one-off record is left out of both
    // the rows and the count.
    ShownList list = buildShownList(gSchedules, 0, 7);
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.status, QStringLiteral("個人 毎週○曜日の予定 はただいま2件承っております。"));
    // The number after the colon is a position key that keeps equal date texts distinct. Monday
    // sorts ahead of Wednesday by the weekday text.
    EXPECT_EQ(list.rows[0]->Compare, QStringLiteral("毎週   月曜日:    1"));
    EXPECT_EQ(list.rows[1]->Compare, QStringLiteral("毎週   水曜日:    0"));
}

// The date column is sorted on keys worked out once per distinct code; whatever the rows' order
// before, it is the order of the rows' Compare texts, and a row's copy shows what its record held.
TEST_F(ListLogicTest, TheDateOrderIsTheOrderOfTheCompareTextsFromAnyOrder) {
    // Every kind appears, plus a year out of the usual range and a bare "Tei". Adding the list
    // three times creates duplicate codes that the position keys must separate.
    const QString codes[] = {codeOnce(2000, 10, 5),
                             codeOnce(2000, 1, 15),
                             codeOnce(1999, 12, 31),
                             codeYearly(5, 15),
                             codeYearly(12, 1),
                             codeYearlyWeekday(10, 1, 3),
                             codeMonthly(5),
                             codeMonthly(31),
                             codeMonthlyWeekday(1, 3),
                             codeBiweekly(3, true),
                             codeBiweekly(3, false),
                             codeWeekly(0),
                             codeWeekly(6),
                             QStringLiteral("Sch 12345/ 1/ 1"),
                             QStringLiteral("Tei")};
    int i = 0;
    // The middle round goes to the shared group. Names are zero-padded, "row 00" to "row 44", so
    // sorting by name matches the numbering.
    for (int round = 0; round < 3; ++round)
        for (const QString& code : codes)
            add(round == 1 ? shared() : personal(), code,
                QStringLiteral("row %1").arg(i++, 2, 10, QLatin1Char('0')));
    ShownList list = buildShownList(gSchedules, all(), 0);
    ASSERT_EQ(list.rows.size(), size_t(i));
    auto expectDateOrder = [&] {
        // The comparison is strict, so two rows with equal Compare texts would fail even if
        // duplicate codes were present.
        for (size_t k = 1; k < list.rows.size(); ++k)
            EXPECT_LT(list.rows[k - 1]->Compare, list.rows[k]->Compare) << k;
    };
    expectDateOrder();
    const QString firstRow = list.rows[0]->Compare;
    // Sorting by name and then searching scrambles the rows; sorting by date again must give the
    // same order and the same first row.
    sortShown(list, ColNaiyou);
    EXPECT_EQ(list.rows[0]->Naiyou, QStringLiteral("row 00"));
    searchShown(list, QStringLiteral("row 1"));
    sortShown(list, ColDate);
    expectDateOrder();
    EXPECT_EQ(list.rows[0]->Compare, firstRow);
    for (size_t k = 0; k < list.rows.size(); ++k) {
        // The shown cell, the row's own date text and a fresh listDateText of its code must all
        // agree.
        EXPECT_EQ(shownCellText(list, k, ColDate, {}), rowDateText(*list.rows[k]));
        EXPECT_EQ(rowDateText(*list.rows[k]), listDateText(list.rows[k]->SetDate));
    }
}

TEST(EditDayFor, EachKindOpensOnADayOfItsOwn) {
    // 20 May 2024 is a Monday.
    const QDate today(2024, 5, 20); // May 2024 starts on a Wednesday
    EXPECT_EQ(editDayFor(QStringLiteral("Sch 2000/ 10/ 5"), today), QDate(2000, 10, 5));
    // A yearly date takes today's year, and 2024 is a leap year, so 29 February exists.
    EXPECT_EQ(editDayFor(QStringLiteral("Sch 2/ 29"), today), QDate(2024, 2, 29));
    // October 2024 starts on a Tuesday, so its first Monday is the 7th and its second Monday the
    // 14th.
    EXPECT_EQ(editDayFor(QStringLiteral("Sch 10/ 99/ 2/ 1"), today), QDate(2024, 10, 14));
    // A monthly 31st opens in the current month, on 31 May.
    EXPECT_EQ(editDayFor(QStringLiteral("Tei 10: 31"), today), QDate(2024, 5, 31));
    // A weekly record opens on the first such weekday of today's month, here Monday 6 May.
    EXPECT_EQ(editDayFor(QStringLiteral("Tei 0: 1: 2"), today), QDate(2024, 5, 6)); // first Monday
    // The week flag is the opposite of 1 May's, so the first matching Wednesday is the following
    // one, 8 May.
    EXPECT_EQ(editDayFor(codeBiweekly(3, !isAWeek(QDate(2024, 5, 1))), today), QDate(2024, 5, 8));
    // The third field of the code is the row, and the result is 0 when that field is absent.
    EXPECT_EQ(editRowFor(QStringLiteral("Tei 0: 1: 12")), 12);
    EXPECT_EQ(editRowFor(QStringLiteral("Tei 0: 1")), 0);
}

TEST(NotebookPages, MonthRowsWeekStartAndMonthLength) {
    const QDate feb2015(2015, 2, 10); // February 2015: 28 days from a Sunday
    // February 2015 runs 1 to 28 from a Sunday. With week start 0 it fills exactly four rows; with
    // week start 1 it needs five, starting Monday 26 January.
    EXPECT_EQ(ShowPeriod(feb2015, PeriodMonth, 0).rows, 4);
    EXPECT_EQ(ShowPeriod(feb2015, PeriodMonth, 1).rows, 5);
    EXPECT_EQ(ShowPeriod(feb2015, PeriodMonth, 1).start, QDate(2015, 1, 26));
    EXPECT_EQ(MonthLength(QDate(2000, 2, 1)), 29);
    EXPECT_EQ(MonthLength(QDate(2100, 2, 1)), 29);
    EXPECT_EQ(MonthLength(QDate(2001, 2, 1)), 28);
    EXPECT_EQ(MonthLength(QDate(2001, 12, 1)), 31);
    // 22 May 2024 is a Wednesday, and its two-week page starts on the Sunday before.
    const PagePlan twoWeeks = ShowPeriod(QDate(2024, 5, 22), PeriodTwoWeeks, 0);
    EXPECT_EQ(twoWeeks.start, QDate(2024, 5, 19));
    EXPECT_EQ(twoWeeks.days, 14);
    // Turning back a month from 15 March lands on the last day of February, turning forward lands
    // on 1 April, and turning a one-week page adds seven days.
    EXPECT_EQ(TurnPage(QDate(2024, 3, 15), PeriodMonth, -1, {}), QDate(2024, 2, 29));
    EXPECT_EQ(TurnPage(QDate(2024, 3, 15), PeriodMonth, 1, {}), QDate(2024, 4, 1));
    EXPECT_EQ(TurnPage(QDate(2024, 3, 15), PeriodOneWeek, 1, {}), QDate(2024, 3, 22));
}

TEST(NotebookCells, FontShrinksInHalfPointsToTheMinimum) {
    std::vector<double> tried;
    auto tall = [&](double pt) {
        tried.push_back(pt);
        return int(pt * 20);
    };
    // The measure is 20 × the point size. From 9 points, 180, 170 and 160 exceed 150, so 7.5,
    // which measures exactly 150, is taken.
    EXPECT_EQ(fitFontSize(tall, 150, 4), 7.5);
    // When nothing fits, the minimum is returned.
    EXPECT_EQ(fitFontSize([](double) { return 1000; }, 100, 4), 4.0);
    // The first half point at or below a minimum between the steps is taken when nothing fits.
    EXPECT_EQ(fitFontSize([](double) { return 1000; }, 100, 4.3), 4.0);
    // A minimum above the 9-point start still returns 9.
    EXPECT_EQ(fitFontSize([](double) { return 1000; }, 100, 12), 9.0);
    // Every cell height gets the largest size that fits, as stepping down from 9 points would,
    // and a full day is not measured at every step.
    for (int cellHeight = 60; cellHeight <= 200; ++cellHeight) {
        double stepped = 9;
        while (int(stepped * 20) > cellHeight && stepped > 4)
            stepped -= 0.5;
        tried.clear();
        EXPECT_EQ(fitFontSize(tall, cellHeight, 4), stepped) << cellHeight;
        EXPECT_LE(tried.size(), 5u) << cellHeight;
    }
    CellEntry e;
    e.Naiyou = QStringLiteral("会議");
    e.Memo = QStringLiteral("資料");
    // With 7, the memo follows the title on its own line, prefixed "メモ："; with 35, only the title
    // is shown.
    EXPECT_EQ(entryLabelText(e, 7), QStringLiteral("会議\r\nメモ：資料"));
    EXPECT_EQ(entryLabelText(e, 35), QStringLiteral("会議"));
    // The end of the period is the last day of the end month, so leap year 2004 gives 29 February.
    EXPECT_EQ(periodOfMonths(2001, 1, 2001, 2).till, QDate(2001, 2, 28));
    EXPECT_EQ(periodOfMonths(2004, 1, 2004, 2).till, QDate(2004, 2, 29));
}

struct MoveTest : test::ScheduleSetFixture {
    // Sets the default period to 8 and grey colour tables before loading, since cell colours and
    // periods depend on these globals.
    MoveTest() {
        gDefaultKikan = 8;
        applyColorTables(makeColorTables({239, 239, 239}));
        personal().LoadData();
    }
    QByteArray onDisk() const { return env.readFile(QStringLiteral("u/Schedule.his")); }
    // Fills the day from every group's records and returns the entry with that title. The test
    // fails and an empty entry is returned when it is not there.
    CellEntry entryOf(const QDate& day, const QString& naiyou) {
        const DayContent c = FillDayFrom(day, day, {}, {}, gSchedules.GetAllYotei(day));
        for (const CellEntry& e : c.entries)
            if (e.Naiyou == naiyou)
                return e;
        ADD_FAILURE() << "no entry " << naiyou.toStdString();
        return {};
    }
};

TEST_F(MoveTest, CellOrdersKindsOneToSixThenDateOnly) {
    const QDate d(2024, 5, 22); // a Wednesday
    add(personal(), codeOnce(2024, 5, 22), QStringLiteral("once"));
    add(personal(), codeWeekly(3), QStringLiteral("weekly"));
    add(personal(), codeYearly(5, 22), QStringLiteral("誕生日 of a friend"), QStringLiteral("1000"), 2);
    // The third argument is the same day, so the cell is drawn as today; that is why
    // windowBackground is expected to be false.
    const DayContent c = FillDayFrom(d, d, d, {}, gSchedules.GetAllYotei(d));
    QStringList order;
    for (const CellEntry& e : c.entries)
        order << e.Naiyou;
    // The yearly record comes first, then the weekly one, then the one-off date, which is the kind
    // order the test name describes.
    EXPECT_EQ(order, (QStringList{"誕生日 of a friend", "weekly", "once"}));
    EXPECT_EQ(c.entries[0].icon, 100);
    // The yearly record was added with colour 2, and the day's header takes that colour.
    EXPECT_EQ(c.headerColor, gColorBase[2]); // the record colours its day
    EXPECT_EQ(c.property.left(4), QStringLiteral("(水) "));
    EXPECT_FALSE(c.windowBackground); // today
}

TEST_F(MoveTest, WeeklyMoveChangesOnlyTheCodeAndRedrawsBothColumnsOfEveryWeek) {
    add(personal(), codeWeekly(2), QStringLiteral("gym"));
    ASSERT_EQ(personal().SaveData(), 0);
    const QByteArray before = onDisk();
    const CellEntry e = entryOf(QDate(2024, 5, 21), QStringLiteral("gym"));
    // Moving the Tuesday record to Thursday must change only its code in the saved file, byte for
    // byte.
    EXPECT_EQ(moveEntryData(e, QDate(2024, 5, 21), MoveOp::Move, QDate(2024, 5, 23)), MoveOutcome::Done);
    QByteArray expected = before;
    expected.replace("Tei 0: 2", "Tei 0: 4");
    EXPECT_EQ(onDisk(), expected);
    const RedrawPlan plan = redrawAfterMove(e, 28, 2, 4, QDate(2024, 5, 23));
    EXPECT_FALSE(plan.wholePage);
    // On a 28-cell page, columns 2 and 4 of every week are redrawn: 2 and 4, then 9 and 11, 16 and
    // 18, and 23 and 25, each step being 7.
    EXPECT_EQ(plan.cells, (std::vector<int>{2, 4, 9, 11, 16, 18, 23, 25}));
}

TEST_F(MoveTest, CopyKeepsTheSourceAndKindTwoLandsInItsWeek) {
    add(personal(), codeYearlyWeekday(1, 1, 1), QStringLiteral("new year meeting"));
    const CellEntry e = entryOf(QDate(2024, 1, 1), QStringLiteral("new year meeting"));
    // 14 January 2024 is the second Sunday of the month, so the copy is coded week 2, weekday 0.
    // The first-Monday source stays in the file.
    EXPECT_EQ(moveEntryData(e, QDate(2024, 1, 1), MoveOp::Dupe, QDate(2024, 1, 14)), MoveOutcome::Done);
    personal().LoadData();
    EXPECT_TRUE(personal().ColData.contains(QStringLiteral("Sch 1/ 99/ 1/ 1")));
    EXPECT_TRUE(personal().ColData.contains(QStringLiteral("Sch 1/ 99/ 2/ 0")));
}

TEST_F(MoveTest, AnEntryShownLaterByARedDayIsFoundOnItsOwnDay) {
    // A Sunday schedule that moves off red days is shown on Monday.
    add(personal(), codeOnce(2024, 5, 19), QStringLiteral("moved"), QStringLiteral("001"));
    const CellEntry e = entryOf(QDate(2024, 5, 20), QStringLiteral("moved"));
    // The entry carries the code of its own day, 19 May, rather than the day it is shown on.
    ASSERT_EQ(e.Compare.size(), 1);
    // The move starts from the shown day, Monday, yet the 19 May record is the one that moves, to
    // 22 May.
    EXPECT_EQ(moveEntryData(e, QDate(2024, 5, 20), MoveOp::Move, QDate(2024, 5, 22)), MoveOutcome::Done);
    EXPECT_TRUE(personal().ColData.contains(codeOnce(2024, 5, 22)));
    EXPECT_FALSE(personal().ColData.contains(codeOnce(2024, 5, 19)));
}

TEST_F(MoveTest, DeleteAsksAndRenumbersTheRest) {
    add(personal(), codeOnce(2024, 5, 22), QStringLiteral("a"));
    // The second record of the day takes group code 1.
    add(personal(), groupCode(codeOnce(2024, 5, 22), 1), QStringLiteral("b"));
    const CellEntry e = entryOf(QDate(2024, 5, 22), QStringLiteral("a"));
    EXPECT_EQ(trashQuestion(e, QDate(2024, 5, 22)),
              KindPhrase(QDate(2024, 5, 22), 0) +
                  QStringLiteral("\r\n\r\na\r\n\r\nをけします。\r\nよろしいですか？"));
    // After "a" is deleted, "b" is renumbered onto the plain day code, leaving a single record.
    EXPECT_EQ(moveEntryData(e, QDate(2024, 5, 22), MoveOp::Delete, {}), MoveOutcome::Done);
    ASSERT_TRUE(personal().ColData.contains(codeOnce(2024, 5, 22)));
    EXPECT_EQ(personal().ColData.item(codeOnce(2024, 5, 22))->Naiyou, QStringLiteral("b"));
    EXPECT_EQ(personal().ColData.count(), 1);
}

TEST_F(MoveTest, HolidayDataIsNeverMoved) {
    holiday(codeYearly(5, 3), QStringLiteral("憲法記念日"));
    const CellEntry e = entryOf(QDate(2024, 5, 3), QStringLiteral("憲法記念日"));
    // A holiday entry is refused, and a message box shows kHolidayMoveRefusal.
    EXPECT_EQ(moveEntryData(e, QDate(2024, 5, 3), MoveOp::Move, QDate(2024, 5, 4)), MoveOutcome::Refused);
    EXPECT_TRUE(env.box().texts().contains(kHolidayMoveRefusal));
}

TEST_F(MoveTest, DividingAWeeklyScheduleOverAMonth) {
    add(personal(), codeWeekly(3), QStringLiteral("weekly"));
    add(personal(), codeOnce(2024, 5, 8), QStringLiteral("already there"));
    const CellEntry e = entryOf(QDate(2024, 5, 8), QStringLiteral("weekly"));
    // The Wednesdays of May 2024 are the 1st, 8th, 15th, 22nd and 29th. On the 8th a record
    // already exists, so the divided copy takes group code 1 there.
    EXPECT_EQ(divideEntry(e, QDate(2024, 5, 8), QDate(2024, 5, 1), QDate(2024, 5, 31)), DivideOutcome::Done);
    personal().LoadData();
    EXPECT_FALSE(personal().ColData.contains(codeWeekly(3)));
    for (int d : {1, 15, 22, 29})
        EXPECT_EQ(personal().ColData.item(codeOnce(2024, 5, d))->Naiyou, QStringLiteral("weekly")) << d;
    EXPECT_EQ(personal().ColData.item(groupCode(codeOnce(2024, 5, 8), 1))->Naiyou, QStringLiteral("weekly"));
    // The count is the five copies plus the record already on the 8th; the weekly record itself is
    // removed.
    EXPECT_EQ(personal().ColData.count(), 6);
}

TEST_F(MoveTest, QuickWriteFilesTheChosenKind) {
    const QDate wed(2024, 5, 22);
    // Kind 6 on a Wednesday is the weekly Wednesday code.
    EXPECT_EQ(quickCode(6, wed), QStringLiteral("Tei 0: 3"));
    EXPECT_EQ(quickKindItems(wed)[6], KindPhrase(wed, 6));
    EXPECT_TRUE(fileQuickWrite(QStringLiteral("swim"), quickCode(6, wed), wed));
    // The second write to the same code is filed under the next group code, ": 1", rather than
    // replacing the first.
    EXPECT_TRUE(fileQuickWrite(QStringLiteral("swim 2"), quickCode(6, wed), wed));
    personal().LoadData();
    EXPECT_EQ(personal().ColData.item(QStringLiteral("Tei 0: 3"))->Naiyou, QStringLiteral("swim"));
    EXPECT_EQ(personal().ColData.item(QStringLiteral("Tei 0: 3: 1"))->Naiyou, QStringLiteral("swim 2"));
}

} // namespace
} // namespace rupa
