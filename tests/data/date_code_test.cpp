/*
 * Tests the set-date code helpers. SetDateKind reads a code's kind as a number from 0 to 6, and
 * BaseSetDate drops a trailing group number. The code makers and groupCode write codes,
 * weekOfMonth and isAWeek derive the week values the makers take, and KindPhrase turns a date and
 * a kind into a phrase. The exhaustive test ties the makers, groupCode and both readers together
 * on every day of 2000. The phrase tests change the Gengou data setting between calls, so each one
 * runs inside its own TestEnv.
 */
#include "data/date_code.h"

#include "app/settings_store.h"
#include "support/row_name.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

// One row of the kind table: the row name, the code text, and the kind number SetDateKind must
// return for that code.
struct KindCase {
    const char* name;
    const char* code;
    int kind;
};

class SetDateKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(SetDateKindTest, ReadsKindOfCode) {
    // The code itself is streamed on failure, so a broken row shows its input and not only its row
    // name.
    EXPECT_EQ(SetDateKind(QString::fromUtf8(GetParam().code)), GetParam().kind) << GetParam().code;
}

// Read together, "Tei 0: 26" and "Tei 0: 11" give 5 while "Tei 0: 10" and "Tei 0: 6" give 6, so
// after "Tei 0:" only numbers above 10 count as every other week.
INSTANTIATE_TEST_SUITE_P(
    Codes, SetDateKindTest,
    testing::Values(
        KindCase{"OnceYearMonthDay", "Sch 2000/ 1/ 15", 0}, KindCase{"YearlyDay", "Sch 12/ 25", 1},
        KindCase{"YearlySingleDigitDay", "Sch 1/ 5", 1}, KindCase{"YearlyNthWeekday", "Sch 12/ 99/ 4/ 0", 2},
        KindCase{"YearlyNthMonday", "Sch 1/ 99/ 2/ 1", 2}, KindCase{"MonthlyDay31", "Tei 10: 31", 3},
        KindCase{"MonthlyDay1", "Tei 10: 1", 3}, KindCase{"MonthlyFifthSaturday", "Tei 5: 6", 4},
        KindCase{"MonthlyFirstSunday", "Tei 1: 0", 4}, KindCase{"BiweeklyBWeekSaturday", "Tei 0: 26", 5},
        KindCase{"BiweeklyAWeekMonday", "Tei 0: 11", 5}, KindCase{"TenStillReadsAsWeekly", "Tei 0: 10", 6},
        KindCase{"WeeklySunday", "Tei 0: 0", 6}, KindCase{"WeeklySaturday", "Tei 0: 6", 6},
        // Group suffixes do not change the kind.
        KindCase{"OnceWithGroup", "Sch 2000/ 12/ 31: 12", 0}, KindCase{"YearlyWithGroup", "Sch 1/ 15: 3", 1},
        KindCase{"YearlyNthWeekdayWithGroup", "Sch 12/ 99/ 5/ 6: 1", 2},
        KindCase{"MonthlyWithGroup", "Tei 10: 9: 2", 3}, KindCase{"BiweeklyWithGroup", "Tei 0: 11: 2", 5},
        KindCase{"WeeklyWithGroup", "Tei 0: 1: 99", 6}),
    test::RowName());

// One row for BaseSetDate: the row name, a code that may carry a group suffix, and the code
// without it.
struct BaseCase {
    const char* name;
    const char* code;
    const char* base;
};

class BaseSetDateTest : public testing::TestWithParam<BaseCase> {};

TEST_P(BaseSetDateTest, StripsGroupSuffix) {
    EXPECT_EQ(BaseSetDate(QString::fromUtf8(GetParam().code)), QString::fromUtf8(GetParam().base));
}

// The Empty row expects empty output, so an empty code must come back as it went in.
INSTANTIATE_TEST_SUITE_P(Codes, BaseSetDateTest,
                         testing::Values(BaseCase{"YearlyGroupTwelve", "Sch 1/ 15: 12", "Sch 1/ 15"},
                                         BaseCase{"YearlyGroupThree", "Sch 1/ 15: 3", "Sch 1/ 15"},
                                         BaseCase{"WeeklyNoGroup", "Tei 0: 1", "Tei 0: 1"},
                                         BaseCase{"BiweeklyGroup", "Tei 0: 11: 2", "Tei 0: 11"},
                                         BaseCase{"MonthlyDay31NoGroup", "Tei 10: 31", "Tei 10: 31"},
                                         BaseCase{"MonthlyDay5NoGroup", "Tei 10: 5", "Tei 10: 5"},
                                         BaseCase{"OnceNoGroup", "Sch 2000/ 1/ 15", "Sch 2000/ 1/ 15"},
                                         BaseCase{"WeeklyGroup99", "Tei 0: 1: 99", "Tei 0: 1"},
                                         BaseCase{"Empty", "", ""}),
                         test::RowName());

// Every maker's code, on every day of a leap year, keeps its kind and loses
// exactly the suffix any group number adds.
TEST(DateCodeTest, MadeCodesKeepKindAndBaseThroughGroupNumbers) {
    // Walks every day of the leap year 2000, so 29 February and every month length reach the
    // makers; the loop stops once addDays crosses into 2001.
    for (QDate d(2000, 1, 1); d.year() == 2000; d = d.addDays(1)) {
        // Days 29 to 31 give week 5, so the weekday makers are also fed fifth weeks.
        const int k = weekOfMonth(d.day());
        const int w = weekday0(d);
        // Each code's index in this array is the kind that SetDateKind must read for it, which the
        // inner loop relies on.
        const QString codes[7] = {codeOnce(d.year(), d.month(), d.day()),
                                  codeYearly(d.month(), d.day()),
                                  codeYearlyWeekday(d.month(), k, w),
                                  codeMonthly(d.day()),
                                  codeMonthlyWeekday(k, w),
                                  codeBiweekly(w, isAWeek(d)),
                                  codeWeekly(w)};
        for (int kind = 0; kind < 7; ++kind) {
            // The group numbers include 0, which groupCode leaves out, and 10, which must not make
            // a code read as every other week.
            for (int n : {0, 1, 9, 10, 99}) {
                const QString keyed = groupCode(codes[kind], n);
                // "Tei 0: 10" (Sunday of an A week) has always read as weekly:
                // the reading takes only values above 10 as every other week.
                const int expected = codes[kind] == QStringLiteral("Tei 0: 10") ? 6 : kind;
                ASSERT_EQ(SetDateKind(keyed), expected) << keyed.toStdString();
                // BaseSetDate must return exactly the made code, so the suffix that groupCode adds
                // is the only part it removes.
                ASSERT_EQ(BaseSetDate(keyed), codes[kind]) << keyed.toStdString();
            }
        }
    }
}

TEST(DateCodeTest, MakersWriteNumbersWithLeadingBlank) {
    // Every maker writes a blank before each number. codeBiweekly writes 1 before the weekday for
    // true and 2 for false, so Monday (1) gives "11" or "21".
    const std::pair<QString, const char*> cases[] = {
        {codeOnce(2000, 1, 15), "Sch 2000/ 1/ 15"},      {codeYearly(1, 15), "Sch 1/ 15"},
        {codeYearlyWeekday(1, 2, 1), "Sch 1/ 99/ 2/ 1"}, {codeMonthly(15), "Tei 10: 15"},
        {codeMonthlyWeekday(2, 1), "Tei 2: 1"},          {codeBiweekly(1, true), "Tei 0: 11"},
        {codeBiweekly(1, false), "Tei 0: 21"},           {codeWeekly(1), "Tei 0: 1"},
        {groupCode("Sch 1/ 15", 0), "Sch 1/ 15"},        {groupCode("Sch 1/ 15", 2), "Sch 1/ 15: 2"},
    };
    for (const auto& [made, expected] : cases)
        EXPECT_EQ(made, QString::fromUtf8(expected));
}

TEST(DateCodeTest, WeekOfMonthStartsAWeekEverySeventhDay) {
    // Pairs of day and week: days 1 to 7 give 1, 8 to 14 give 2, and 29 to 31 give 5, which is
    // (day - 1) / 7 + 1 for each pair.
    const std::pair<int, int> cases[] = {{1, 1}, {7, 1}, {8, 2}, {14, 2}, {15, 3}, {28, 4}, {29, 5}, {31, 5}};
    for (const auto& [day, week] : cases)
        EXPECT_EQ(weekOfMonth(day), week) << day;
}

TEST(DateCodeTest, WeeksAlternateFromMondayToSunday) {
    // The week of Monday 1999-12-27 is an A week, the next one a B week.
    for (int i = 0; i < 7; ++i) {
        // Both weeks run from Monday to Sunday, and every day of one week must share its A or B
        // value.
        EXPECT_TRUE(isAWeek(QDate(1999, 12, 27).addDays(i))) << i;
        EXPECT_FALSE(isAWeek(QDate(2000, 1, 3).addDays(i))) << i;
    }
    // The pattern holds on both sides of 1899-12-30, where serials change sign.
    for (QDate d(1899, 10, 2); d < QDate(1900, 3, 1); d = d.addDays(1)) {
        // A date must always differ from the date seven days later. Only a Monday may differ from
        // the day before, so the A and B weeks change on Mondays across the whole span.
        ASSERT_NE(isAWeek(d), isAWeek(d.addDays(7))) << d.toString(Qt::ISODate).toStdString();
        if (d.dayOfWeek() != Qt::Monday) {
            ASSERT_EQ(isAWeek(d), isAWeek(d.addDays(-1))) << d.toString(Qt::ISODate).toStdString();
        }
    }
}

// One row: the kind number and the phrase expected under each Gengou setting.
struct PhraseCase {
    const char* name;
    int kind;
    const char* western; // setting Gengou "0"
    const char* era;     // setting Gengou "1"
};

class KindPhraseTest : public testing::TestWithParam<PhraseCase> {
protected:
    // Each parameterised run gets its own TestEnv, so the Gengou values saved in one row do not
    // carry into the next.
    test::TestEnv env;
};

// 2000-01-10 is the second Monday of January, in the year 平成 12.
TEST_P(KindPhraseTest, DescribesKindForDate) {
    const QDate date(2000, 1, 10);
    const PhraseCase& c = GetParam();
    // With no Gengou setting saved, the phrase must match the one for "0".
    EXPECT_EQ(KindPhrase(date, c.kind), QString::fromUtf8(c.western)) << "setting missing";
    saveDataSetting(QStringLiteral("Gengou"), QStringLiteral("0"));
    EXPECT_EQ(KindPhrase(date, c.kind), QString::fromUtf8(c.western));
    saveDataSetting(QStringLiteral("Gengou"), QStringLiteral("1"));
    // Only kind 0 differs between the two settings; kinds 7 and -1 give empty text under both.
    EXPECT_EQ(KindPhrase(date, c.kind), QString::fromUtf8(c.era));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindPhraseTest,
    testing::Values(PhraseCase{"Once", 0, " 2000年 1月 10日の予定", "平成 12年 1月 10日の予定"},
                    PhraseCase{"YearlyDay", 1, "毎年 1月 10日の予定", "毎年 1月 10日の予定"},
                    PhraseCase{"YearlyNthWeekday", 2, "毎年 1月第 2 月曜日の予定",
                               "毎年 1月第 2 月曜日の予定"},
                    PhraseCase{"MonthlyDay", 3, "毎月 10日の予定", "毎月 10日の予定"},
                    PhraseCase{"MonthlyNthWeekday", 4, "毎月第 2 月曜日の予定", "毎月第 2 月曜日の予定"},
                    PhraseCase{"Biweekly", 5, "隔週 月曜日の予定", "隔週 月曜日の予定"},
                    PhraseCase{"Weekly", 6, "毎週 月曜日の予定", "毎週 月曜日の予定"},
                    PhraseCase{"UnknownKind", 7, "", ""}, PhraseCase{"NegativeKind", -1, "", ""}),
    test::RowName());

TEST(KindPhraseWeekTest, FifthWeekdayOfMonth) {
    test::TestEnv env;
    // 31 January gives week 5 and 29 December, a Friday, also gives week 5, so both phrases name a
    // fifth weekday.
    EXPECT_EQ(KindPhrase(QDate(2000, 1, 31), 4), QStringLiteral("毎月第 5 月曜日の予定"));
    EXPECT_EQ(KindPhrase(QDate(2000, 12, 29), 2), QStringLiteral("毎年 12月第 5 金曜日の予定"));
}

} // namespace
} // namespace rupa
