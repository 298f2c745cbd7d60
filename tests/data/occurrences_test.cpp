/*
 * Checks which records fall on which days: the date codes of each kind, the order GetAllYotei
 * gives, and how the fixture's shown() lists a day across files. A red holiday is followed by a
 * substitute, and schedules flagged to move pass on to the next day that is not red. Red days come
 * from holiday records, coloured records and the weekday colours in gWeekColor. Answers are
 * remembered between days, so later tests check that changes reach remembered days and that asking
 * days in order gives the same lists as asking each one alone.
 */
#include "data/occurrences.h"

#include "app/settings_store.h"
#include "data/holidays.h"
#include "support/schedule_set_fixture.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

using test::ScheduleSetFixture;

// The name under which the calendar lists the substitute holiday.
const QString kSub = QStringLiteral("振替休日");
const QString kMover = QStringLiteral("001"); // schedule moves off red days

QDate day(int y, int m, int d) {
    return QDate(y, m, d);
}

// The dates in [from, to] on which one file's records of the day include `naiyou`.
QList<QDate> datesOf(const DATACLASS& file, const QString& naiyou, const QDate& from, const QDate& to) {
    QList<QDate> dates;
    // Both ends are included, and a date is listed once per matching record that day.
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        for (const RecordPtr& r : file.GetAllYotei(d)) {
            if (r->Naiyou == naiyou)
                dates << d;
        }
    }
    return dates;
}

using Occurrences = ScheduleSetFixture;

TEST_F(Occurrences, EachKindOccursOnTheDaysItsCodeMatches) {
    add(personal(), QStringLiteral("Tei 0: 2"), QStringLiteral("weekly"));
    add(personal(), QStringLiteral("Tei 0: 12"), QStringLiteral("A"));
    add(personal(), QStringLiteral("Tei 0: 22"), QStringLiteral("B"));
    add(personal(), QStringLiteral("Tei 5: 5"), QStringLiteral("fifth"));
    add(personal(), QStringLiteral("Tei 10: 31"), QStringLiteral("31st"));
    add(personal(), QStringLiteral("Tei 2: 1"), QStringLiteral("2nd Monday"));
    add(personal(), QStringLiteral("Sch 1/ 99/ 2/ 1"), QStringLiteral("yearly Monday"));
    const DATACLASS& f = personal();

    // "Tei 0: 2" falls every Tuesday.
    EXPECT_EQ(datesOf(f, QStringLiteral("weekly"), day(2000, 1, 1), day(2000, 1, 31)),
              (QList<QDate>{day(2000, 1, 4), day(2000, 1, 11), day(2000, 1, 18), day(2000, 1, 25)}));
    // The week of Monday 1999-12-27 is an A week.
    EXPECT_EQ(datesOf(f, QStringLiteral("A"), day(1999, 12, 20), day(2000, 1, 31)),
              (QList<QDate>{day(1999, 12, 28), day(2000, 1, 11), day(2000, 1, 25)}));
    // B takes the alternate weeks, so A and B never share a week: 1999-12-21 is B, 12-28 is A,
    // 2000-01-04 is B.
    EXPECT_EQ(datesOf(f, QStringLiteral("B"), day(1999, 12, 20), day(2000, 1, 31)),
              (QList<QDate>{day(1999, 12, 21), day(2000, 1, 4), day(2000, 1, 18)}));
    // "Tei 5: 5" falls only on fifth Fridays, so just four months of 2024 have one, e.g. March 29.
    EXPECT_EQ(datesOf(f, QStringLiteral("fifth"), day(2024, 1, 1), day(2024, 12, 31)),
              (QList<QDate>{day(2024, 3, 29), day(2024, 5, 31), day(2024, 8, 30), day(2024, 11, 29)}));
    // "Tei 10: 31" skips months without a 31st rather than moving to their last day.
    EXPECT_EQ(datesOf(f, QStringLiteral("31st"), day(2024, 1, 1), day(2024, 12, 31)),
              (QList<QDate>{day(2024, 1, 31), day(2024, 3, 31), day(2024, 5, 31), day(2024, 7, 31),
                            day(2024, 8, 31), day(2024, 10, 31), day(2024, 12, 31)}));
    // "Tei 2: 1" is the second Monday: 8 April, 13 May, 10 June 2024.
    EXPECT_EQ(datesOf(f, QStringLiteral("2nd Monday"), day(2024, 4, 1), day(2024, 6, 30)),
              (QList<QDate>{day(2024, 4, 8), day(2024, 5, 13), day(2024, 6, 10)}));
    // The yearly weekday code follows the calendar: the second Monday of January is the 9th in
    // 2023 and the 8th in 2024.
    EXPECT_EQ(datesOf(f, QStringLiteral("yearly Monday"), day(2023, 1, 1), day(2024, 12, 31)),
              (QList<QDate>{day(2023, 1, 9), day(2024, 1, 8)}));
}

TEST_F(Occurrences, OneTimeRecordsComeLastAndGetYoteiHasOnlyThem) {
    add(personal(), QStringLiteral("Sch 2000/ 1/ 15"), QStringLiteral("once"));
    add(personal(), QStringLiteral("Sch 2000/ 1/ 15"), QStringLiteral("once again")); // stored as ": 1"
    add(personal(), QStringLiteral("Tei 10: 15"), QStringLiteral("monthly"));
    add(personal(), QStringLiteral("Sch 1/ 15"), QStringLiteral("yearly"));
    add(personal(), QStringLiteral("Tei 0: 6"), QStringLiteral("Saturdays"));

    QStringList all, keys;
    const RecordCollection found = personal().GetAllYotei(day(2000, 1, 15));
    for (qsizetype i = 0; i < found.count(); ++i) {
        all << found.at(i)->Naiyou;
        keys << found.keyAt(i);
    }
    // Yearly, then monthly, then weekly records come first; one-time records follow in the order
    // they were added.
    EXPECT_EQ(all, (QStringList{"yearly", "monthly", "Saturdays", "once", "once again"}));
    // The second one-time record with the same code is keyed with ": 1" appended, so both are
    // kept.
    EXPECT_EQ(keys.last(), QStringLiteral("Sch 2000/ 1/ 15: 1"));

    QStringList once;
    for (const RecordPtr& r : personal().GetYotei(day(2000, 1, 15)))
        once << r->Naiyou;
    EXPECT_EQ(once, (QStringList{"once", "once again"}));
    // One-time codes include the year, so nothing matches a year later.
    EXPECT_TRUE(personal().GetYotei(day(2001, 1, 15)).isEmpty());
}

TEST_F(Occurrences, DaysAreListedFileByFileWithTheSubstituteLast) {
    // Records are listed file by file, personal before shared, and the substitute comes after all
    // of them.
    holiday(QStringLiteral("Sch 11/ 3"), QStringLiteral("文化の日"));
    add(shared(), QStringLiteral("Sch 11/ 4"), QStringLiteral("shared"));
    add(personal(), QStringLiteral("Tei 0: 1"), QStringLiteral("personal"));
    // 2019-11-03 is a Sunday.
    EXPECT_EQ(shown(day(2019, 11, 4)), (QStringList{"personal", "shared", kSub}));
    // 2018-11-03 is a Saturday: red by the record only, nothing owed.
    EXPECT_EQ(shown(day(2018, 11, 3)), QStringList{"文化の日"});
    // A Saturday holiday gives the following Sunday no substitute.
    EXPECT_EQ(shown(day(2018, 11, 4)), QStringList{"shared"});
    EXPECT_EQ(shown(day(2018, 11, 5)), QStringList{"personal"});
}

// One holiday chain in May 2015; a substituteDay of 0 means no day from the 3rd to the 10th shows
// the substitute.
struct ChainCase {
    const char* name;
    std::vector<const char*> holidays; // codes of holidays in May 2015 (May 3rd is a Sunday)
    std::vector<const char*> redDays;  // codes of red days that are not holidays that move
    int substituteDay;                 // the day of May that shows the substitute
    std::vector<const char*> movers{}; // holiday movers in red that do not make their day red
};

class SubstituteChains : public ScheduleSetFixture, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(SubstituteChains, TheSubstituteFallsOnTheFirstDayThatIsNotRed) {
    for (const char* code : GetParam().holidays)
        holiday(QString::fromLatin1(code), QStringLiteral("holiday"));
    for (const char* code : GetParam().redDays)
        add(personal(), QString::fromLatin1(code), QStringLiteral("red"), QStringLiteral("1"), 1);
    for (const char* code : GetParam().movers)
        add(personal(), QString::fromLatin1(code), QStringLiteral("mover"), QStringLiteral("01"), 1);
    // Exactly one day in the window may show the substitute, so a second one or a misplaced one
    // both fail.
    for (int d = 3; d <= 10; ++d) {
        const bool expected = d == GetParam().substituteDay;
        EXPECT_EQ(shown(day(2015, 5, d)).contains(kSub), expected) << "May " << d;
    }
}

// A chain pushes the substitute past every red day, whether red by a holiday or by a personal
// record of colour 1 (a red 5/5 moves it to the 6th); two holidays on Wednesday 5/6 owe one on the
// 7th; a Saturday holiday owes none.
INSTANTIATE_TEST_SUITE_P(
    May2015, SubstituteChains,
    ::testing::Values(ChainCase{"SundayOnly", {"Sch 5/ 3"}, {}, 4},
                      ChainCase{"SundayAndMonday", {"Sch 5/ 3", "Sch 5/ 4"}, {}, 5},
                      ChainCase{"ThreeInARow", {"Sch 5/ 3", "Sch 5/ 4", "Sch 5/ 5"}, {}, 6},
                      ChainCase{"OverARedDayOfOwnRecords", {"Sch 5/ 3", "Sch 5/ 4"}, {"Sch 5/ 5"}, 6},
                      ChainCase{"TwoHolidaysOnAWeekday", {"Sch 5/ 6", "Sch 5/ 6"}, {}, 7},
                      ChainCase{"SaturdayHolidayOwesNothing", {"Sch 5/ 9"}, {}, 0},
                      // Movers on a day that is not red owe nothing, however many meet there.
                      ChainCase{"MoversOnAPlainWeekday", {}, {}, 0, {"Sch 5/ 6", "Sch 5/ 6"}},
                      ChainCase{"MoversOnASundayStillOwe", {}, {}, 4, {"Sch 5/ 3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Occurrences, ScheduleMoversWaitForTheNextDayThatIsNotRed) {
    // 2024-06-02 is a Sunday.
    add(personal(), QStringLiteral("Sch 2024/ 6/ 2"), QStringLiteral("mover"), kMover);
    // The unflagged record stays on Sunday; the flagged one shows on Monday with "+1" appended.
    add(personal(), QStringLiteral("Sch 2024/ 6/ 2"), QStringLiteral("stays"));
    EXPECT_EQ(shown(day(2024, 6, 2)), QStringList{"stays"});
    EXPECT_EQ(shown(day(2024, 6, 3)), QStringList{"mover+1"});

    holiday(QStringLiteral("Sch 6/ 3"), QStringLiteral("holiday"));
    add(personal(), QStringLiteral("Sch 2024/ 6/ 3"), QStringLiteral("monday mover"), kMover);
    add(personal(), QStringLiteral("Sch 2024/ 6/ 4"), QStringLiteral("tuesday"));
    // The holiday makes Monday red, so the Monday mover leaves it as well.
    EXPECT_EQ(shown(day(2024, 6, 3)), QStringList{"holiday"});
    // The latest day's records first; each "1" is a day moved.
    EXPECT_EQ(shown(day(2024, 6, 4)), (QStringList{"monday mover+1", "mover+11", "tuesday"}));
    EXPECT_EQ(shown(day(2024, 6, 5)), QStringList{});
}

TEST_F(Occurrences, SchedulesPassOverSubstituteHolidaysToo) {
    // 2015: Sunday 5/3 and Monday 5/4 are holidays, Tuesday 5/5 is the substitute.
    holiday(QStringLiteral("Sch 5/ 3"), QStringLiteral("憲法記念日"));
    holiday(QStringLiteral("Sch 5/ 4"), QStringLiteral("みどりの日"));
    add(personal(), QStringLiteral("Sch 2015/ 5/ 3"), QStringLiteral("sunday"), kMover);
    add(personal(), QStringLiteral("Sch 2015/ 5/ 5"), QStringLiteral("tuesday"), kMover);
    // The substitute makes 5/5 red, so the mover on it waits too, and 5/5 shows only the
    // substitute.
    EXPECT_EQ(shown(day(2015, 5, 5)), QStringList{kSub});
    // Sunday's mover passes three days, hence "+111"; Tuesday's passes one.
    EXPECT_EQ(shown(day(2015, 5, 6)), (QStringList{"tuesday+1", "sunday+111"}));

    // 2019-11-03 is a Sunday; the Monday after it is the substitute.
    holiday(QStringLiteral("Sch 11/ 3"), QStringLiteral("文化の日"));
    add(personal(), QStringLiteral("Sch 2019/ 11/ 3"), QStringLiteral("on the holiday"), kMover);
    EXPECT_EQ(shown(day(2019, 11, 4)), QStringList{kSub});
    // Passing the Sunday holiday and its Monday substitute counts as two moves.
    EXPECT_EQ(shown(day(2019, 11, 5)), QStringList{"on the holiday+11"});
}

TEST_F(Occurrences, FurikaeOffGivesNoSubstituteForRedWeekdays) {
    holiday(QStringLiteral("Sch 11/ 3"), QStringLiteral("文化の日"));
    holiday(QStringLiteral("Sch 5/ 6"), QStringLiteral("a"));
    holiday(QStringLiteral("Sch 5/ 6"), QStringLiteral("b"));
    // Furikae "0" drops the substitute for a holiday on a red weekday, here a Sunday.
    saveDataSetting(QStringLiteral("Furikae"), QStringLiteral("0"));
    EXPECT_FALSE(shown(day(2019, 11, 4)).contains(kSub));
    // Holidays meeting on one day (Wednesday 2015-05-06) still owe one.
    EXPECT_TRUE(shown(day(2015, 5, 7)).contains(kSub));
    // Setting it back to "1" must take effect with no other change.
    saveDataSetting(QStringLiteral("Furikae"), QStringLiteral("1"));
    EXPECT_TRUE(shown(day(2019, 11, 4)).contains(kSub));
}

TEST_F(Occurrences, RememberedDaysFollowChangesOfRecordsAndColours) {
    // A schedule added to Sunday after Sunday was asked for still moves to Monday.
    EXPECT_EQ(shown(day(2024, 6, 2)), QStringList{});
    add(personal(), QStringLiteral("Sch 2024/ 6/ 2"), QStringLiteral("late"), kMover);
    // Asking Sunday first must leave no stale answer: the mover added afterwards still reaches
    // Monday.
    EXPECT_EQ(shown(day(2024, 6, 3)), QStringList{"late+1"});

    // A Saturday holiday (2018-11-03) owes a substitute once Saturdays are red.
    holiday(QStringLiteral("Sch 11/ 3"), QStringLiteral("文化の日"));
    EXPECT_EQ(shown(day(2018, 11, 3)), QStringList{"文化の日"});
    // Turning index 6 red makes Saturday 2018-11-03 a red holiday, so the red Sunday is passed and
    // the substitute lands on Monday.
    gWeekColor[6] = 1;
    EXPECT_EQ(shown(day(2018, 11, 4)), QStringList{});
    EXPECT_EQ(shown(day(2018, 11, 5)), QStringList{kSub});
}

// Days asked in order (each from the day before) and each asked alone must
// give the same lists.
QString dayLine(const QDate& d) {
    // ISO date, a space and the day's names joined by commas, so equal lines mean equal lists in
    // the same order.
    return d.toString(Qt::ISODate) + QLatin1Char(' ') + ScheduleSetFixture::shown(d).join(QLatin1Char(','));
}

QStringList daysInOrder(const QDate& from, const QDate& to) {
    QStringList lines;
    for (QDate d = from; d <= to; d = d.addDays(1))
        lines << dayLine(d);
    return lines;
}

QStringList daysAlone(const QDate& from, const QDate& to) {
    QStringList lines;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        // Asking a day 400 days away first means nothing remembered from the previous day can be
        // reused for d.
        gSchedules.GetAllYotei(d.addDays(400)); // nothing remembered helps
        lines << dayLine(d);
        // The same day asked again at once must give the same line.
        EXPECT_EQ(dayLine(d), lines.last()) << "asked twice";
    }
    return lines;
}

TEST_F(Occurrences, DaysInOrderEqualDaysComputedAlone) {
    add(personal(), QStringLiteral("Tei 0: 0"), QStringLiteral("sundays"), kMover);
    add(personal(), QStringLiteral("Tei 10: 3"), QStringLiteral("third"), kMover);
    add(shared(), QStringLiteral("Tei 0: 11"), QStringLiteral("A mondays"), kMover);
    add(shared(), QStringLiteral("Sch 12/ 29"), QStringLiteral("closed"), QStringLiteral("11"), 1);
    add(shared(), QStringLiteral("Sch 8/ 99/ 2/ 6"), QStringLiteral("blue holiday"), QStringLiteral("01"), 2);
    // These years include substitute days and days between two holidays, such as 2009-09-22 and
    // the moved days of 2019 and 2020; the holiday file is rewritten directly for each year.
    for (int year : {1973, 2006, 2009, 2015, 2019, 2020}) {
        RewriteHolidays(holidayFile(), year);
        const QDate first(year, 1, 1), last(year, 12, 31);
        const QStringList inOrder = daysInOrder(first, last);
        EXPECT_EQ(inOrder, daysAlone(first, last)) << year;
    }
}

TEST_F(Occurrences, EveryWeekdayRedStillEnds) {
    // With every weekday red no day is free, yet the mover's search must still stop and both ways
    // of asking must agree.
    gWeekColor = {1, 1, 1, 1, 1, 1, 1};
    holiday(QStringLiteral("Sch 5/ 3"), QStringLiteral("holiday"));
    add(personal(), QStringLiteral("Tei 0: 1"), QStringLiteral("never shown"), kMover);
    EXPECT_EQ(daysInOrder(day(2015, 4, 20), day(2015, 5, 20)), daysAlone(day(2015, 4, 20), day(2015, 5, 20)));
    // The substitute finds no day off either, so 5/4 shows nothing.
    EXPECT_EQ(shown(day(2015, 5, 4)), QStringList{});
}

} // namespace
} // namespace rupa
