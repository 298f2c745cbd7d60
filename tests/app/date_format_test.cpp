/*
 * Checks formatDate against pattern strings with western years, Japanese era years and the
 * boundary day of each era, and checks the edge cases of the name helpers. Each FormatCase row
 * feeds one parameterised test, which takes its label from the row's name through RowName.
 */
#include "app/date_format.h"

#include "support/row_name.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

// One row of the table. The pattern and the expected text are UTF-8 and are turned into QString
// only when the test runs.
struct FormatCase {
    const char* name;
    QDate date;
    const char* pattern;
    const char* expected;
};

class DateFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DateFormatTest, Formats) {
    const auto& c = GetParam();
    EXPECT_EQ(formatDate(c.date, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected));
}

// PaddedYear shows yyyy padding the year 30 to "0030". Each era pair pins the first day as year 1
// and the day before it as the previous era's last year.
INSTANTIATE_TEST_SUITE_P(
    Patterns, DateFormatTest,
    ::testing::Values(FormatCase{"MonthDayWeekday", QDate(2000, 10, 1), "m月d日aaaa", "10月1日日曜日"},
                      FormatCase{"WesternScheduleDay", QDate(2000, 1, 15), " yyyy年 m月 d日の予定",
                                 " 2000年 1月 15日の予定"},
                      FormatCase{"EraScheduleDay", QDate(2000, 1, 15), "ggg e年 m月 d日の予定",
                                 "平成 12年 1月 15日の予定"},
                      FormatCase{"EraYear", QDate(2000, 10, 1), "ggge", "平成12"},
                      FormatCase{"EnglishMonth", QDate(2026, 10, 5), "mmmm", "October"},
                      FormatCase{"ShortWeekday", QDate(2026, 12, 12), "aaa", "土"},
                      FormatCase{"PaddedYear", QDate(30, 1, 1), "yyyy", "0030"},
                      // Era boundaries: the first day of each era and the day before it.
                      FormatCase{"MeijiFirstDay", QDate(1868, 1, 1), "ggge", "明治1"},
                      FormatCase{"MeijiLastDay", QDate(1912, 7, 29), "ggge", "明治45"},
                      FormatCase{"TaishoFirstDay", QDate(1912, 7, 30), "ggge", "大正1"},
                      FormatCase{"TaishoLastDay", QDate(1926, 12, 24), "ggge", "大正15"},
                      FormatCase{"ShowaFirstDay", QDate(1926, 12, 25), "ggge", "昭和1"},
                      FormatCase{"ShowaLastDay", QDate(1989, 1, 7), "ggge", "昭和64"},
                      FormatCase{"HeiseiFirstDay", QDate(1989, 1, 8), "ggge", "平成1"},
                      FormatCase{"HeiseiLastDay", QDate(2019, 4, 30), "ggge", "平成31"},
                      FormatCase{"ReiwaFirstDay", QDate(2019, 5, 1), "ggge", "令和1"},
                      // Before the first era the year stays western and the era name is empty.
                      FormatCase{"BeforeTheFirstEra", QDate(1867, 12, 31), "ggg e年", " 1867年"}),
    test::RowName());

// Out-of-range inputs give empty results: month 13 gives an empty string, and a date before the
// first era gives a null era.
TEST(DateFormat, Names) {
    EXPECT_EQ(weekdayNameJapanese(0), QStringLiteral("日曜日"));
    EXPECT_EQ(weekdayNameJapanese(6), QStringLiteral("土曜日"));
    EXPECT_EQ(monthNameEnglish(13), QString());
    EXPECT_EQ(eraOf(QDate(1800, 1, 1)), nullptr);
}

} // namespace
} // namespace rupa
