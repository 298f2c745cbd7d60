#include "platform/lunar/lunisolar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

using namespace rupa::platform;
namespace chr = std::chrono;

namespace {

std::optional<LunarDate> lunarDateOf(chr::sys_days day) {
    const chr::year_month_day ymd{day};
    return rupa::platform::lunarDateOf(int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
}

chr::sys_days civil(int y, int m, int d) {
    return chr::year_month_day{chr::year{y}, chr::month(m), chr::day(d)};
}

std::string iso(chr::sys_days day) {
    const chr::year_month_day ymd{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()));
    return text;
}

} // namespace

namespace rupa::platform {
void PrintTo(const LunarDate& d, std::ostream* os) {
    *os << d.year << '/' << (d.leap ? "閏" : "") << d.month << '/' << d.day;
}
} // namespace rupa::platform

namespace {

// Civil dates on which a lunar month begins, as the almanacs print them.
struct MonthStartCase {
    const char* name;
    int y, m, d;
    LunarDate first;
};

void PrintTo(const MonthStartCase& c, std::ostream* os) {
    *os << c.name;
}

std::string caseName(const testing::TestParamInfo<MonthStartCase>& info) {
    return info.param.name;
}

class MonthStart : public testing::TestWithParam<MonthStartCase> {};

TEST_P(MonthStart, BeginsOnTheDayOfItsNewMoon) {
    const MonthStartCase& c = GetParam();
    EXPECT_EQ(lunarDateOf(civil(c.y, c.m, c.d)), c.first);
    // The day before closes a full or a short month of another number or leap state.
    const auto before = lunarDateOf(civil(c.y, c.m, c.d) - chr::days{1});
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->day == 29 || before->day == 30) << before->day;
    EXPECT_TRUE(before->month != c.first.month || before->leap != c.first.leap);
}

INSTANTIATE_TEST_SUITE_P(
    NewYears, MonthStart,
    testing::Values(MonthStartCase{"NewYear2024", 2024, 2, 10, {2024, 1, 1, false}},
                    MonthStartCase{"NewYear2025", 2025, 1, 29, {2025, 1, 1, false}},
                    MonthStartCase{
                        "NewYear1873FirstUnderTheWesternCalendar", 1873, 1, 29, {1873, 1, 1, false}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(LeapMonths, MonthStart,
                         testing::Values(MonthStartCase{"Leap3rd2012", 2012, 4, 21, {2012, 3, 1, true}},
                                         MonthStartCase{"Leap9th2014", 2014, 10, 24, {2014, 9, 1, true}},
                                         MonthStartCase{"Leap5th2017", 2017, 6, 24, {2017, 5, 1, true}},
                                         MonthStartCase{"Leap4th2020", 2020, 5, 23, {2020, 4, 1, true}},
                                         MonthStartCase{"Leap2nd2023", 2023, 3, 22, {2023, 2, 1, true}},
                                         // The grain-rain term and the new moon share 1947-04-21, so the
                                         // month before it has no principal term.
                                         MonthStartCase{"Leap2nd1947", 1947, 3, 23, {1947, 2, 1, true}},
                                         MonthStartCase{
                                             "Third1947AfterIt", 1947, 4, 21, {1947, 3, 1, false}}),
                         caseName);

// The months around the leap of 2033, where the usual pins cannot all hold:
// the month from 08-25 has no principal term yet is no leap month.
INSTANTIATE_TEST_SUITE_P(
    Year2033, MonthStart,
    testing::Values(MonthStartCase{"Eighth2033WithoutAPrincipalTerm", 2033, 8, 25, {2033, 8, 1, false}},
                    MonthStartCase{"Ninth2033", 2033, 9, 23, {2033, 9, 1, false}},
                    MonthStartCase{"Eleventh2033", 2033, 11, 22, {2033, 11, 1, false}},
                    MonthStartCase{"Leap11th2033", 2033, 12, 22, {2033, 11, 1, true}},
                    MonthStartCase{"Twelfth2033", 2034, 1, 20, {2033, 12, 1, false}},
                    MonthStartCase{"NewYear2034", 2034, 2, 19, {2034, 1, 1, false}}),
    caseName);

// New moons within a minute or two of midnight: the time scale, the clock
// offset and the precision all show here.
INSTANTIATE_TEST_SUITE_P(
    NearMidnight, MonthStart,
    testing::Values(MonthStartCase{"NewMoon1908At2359", 1908, 9, 25, {1908, 9, 1, false}},
                    MonthStartCase{"NewMoon2005At0001", 2005, 12, 2, {2005, 11, 1, false}},
                    MonthStartCase{"NewMoon2012At0002", 2012, 6, 20, {2012, 5, 1, false}},
                    MonthStartCase{"NewMoon2017At2358", 2017, 2, 26, {2017, 2, 1, false}},
                    MonthStartCase{"NewMoon2051At2359", 2051, 11, 3, {2051, 10, 1, false}},
                    MonthStartCase{"NewMoon2074At2359", 2074, 8, 22, {2074, 7, 1, false}},
                    MonthStartCase{"NewMoon2097At0000", 2097, 1, 14, {2096, 12, 1, false}},
                    // 23:58 in standard time, 00:17 in the Tokyo mean time then in force.
                    MonthStartCase{"ByLocalMeanTime1884", 1884, 4, 26, {1884, 4, 1, false}},
                    MonthStartCase{"NewMoon1875At0004", 1875, 5, 6, {1875, 4, 1, false}}),
    caseName);

TEST(LunarDate, RangeAndInvalidDates) {
    EXPECT_EQ(rupa::platform::lunarDateOf(1873, 1, 1), (LunarDate{1872, 12, 3, false})); // 明治5年12月3日
    EXPECT_EQ(rupa::platform::lunarDateOf(2100, 12, 31), (LunarDate{2100, 12, 1, false}));
    const int outside[][3] = {{1872, 12, 31}, {2101, 1, 1},  {2023, 2, 29},
                              {2024, 13, 1},  {2024, 4, 31}, {2024, 1, 0}};
    for (const auto& o : outside)
        EXPECT_FALSE(rupa::platform::lunarDateOf(o[0], o[1], o[2])) << o[0] << '-' << o[1] << '-' << o[2];
}

// Every civil day of the range, in order: each maps to a lunar date, days run
// on by one, months last 29 or 30 days, numbers follow one another with a
// leap month only repeating a number, and the month list agrees.
TEST(LunarDate, WholeRangeIsConsistent) {
    const chr::sys_days first = civil(1873, 1, 1), last = civil(2100, 12, 31);
    auto prev = lunarDateOf(first);
    ASSERT_TRUE(prev);
    std::vector<LunarMonthStart> starts;
    std::vector<int> leapAt; // index into starts
    for (chr::sys_days day = first + chr::days{1}; day <= last; day += chr::days{1}) {
        const auto cur = lunarDateOf(day);
        ASSERT_TRUE(cur) << iso(day);
        if (cur->day != 1) {
            ASSERT_EQ(*cur, (LunarDate{prev->year, prev->month, prev->day + 1, prev->leap})) << iso(day);
        } else {
            ASSERT_GE(prev->day, 29) << iso(day);
            if (cur->leap) {
                ASSERT_TRUE(!prev->leap && cur->month == prev->month && cur->year == prev->year) << iso(day);
                leapAt.push_back(int(starts.size()));
            } else {
                ASSERT_EQ(cur->month, prev->month % 12 + 1) << iso(day);
                ASSERT_EQ(cur->year, prev->year + (cur->month == 1 ? 1 : 0)) << iso(day);
            }
            const chr::year_month_day ymd{day};
            starts.push_back({int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())),
                              cur->month, cur->leap});
        }
        ASSERT_LE(cur->day, 30);
        prev = cur;
    }

    EXPECT_EQ(lunarMonthStarts(1873, 1, 1, 2100, 12, 31), starts);

    // Seven leap months in nineteen years (235 lunations), give or take one
    // for where a window starts.
    for (std::size_t i = 0; i + 235 <= starts.size(); ++i) {
        const auto n = std::count_if(leapAt.begin(), leapAt.end(),
                                     [i](int at) { return at >= int(i) && at < int(i + 235); });
        ASSERT_TRUE(n >= 6 && n <= 8)
            << n << " leap months in 235 from " << starts[i].y << '-' << starts[i].m;
    }
    EXPECT_NEAR(double(leapAt.size()), starts.size() * 7.0 / 235.0, 1.0);
}

TEST(LunarMonthStarts, ClipsToTheRange) {
    const auto early = lunarMonthStarts(1800, 1, 1, 1873, 3, 1);
    ASSERT_EQ(early.size(), 2u);
    EXPECT_EQ(early.front(), (LunarMonthStart{1873, 1, 29, 1, false}));
    EXPECT_EQ(early.back(), (LunarMonthStart{1873, 2, 27, 2, false}));

    const auto late = lunarMonthStarts(2100, 12, 1, 2200, 1, 1);
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late.back(), (LunarMonthStart{2100, 12, 31, 12, false}));

    // Both ends are included.
    EXPECT_EQ(lunarMonthStarts(2023, 3, 22, 2023, 4, 20),
              (std::vector<LunarMonthStart>{{2023, 3, 22, 2, true}, {2023, 4, 20, 3, false}}));
    EXPECT_TRUE(lunarMonthStarts(2023, 3, 23, 2023, 4, 19).empty());
    EXPECT_TRUE(lunarMonthStarts(2024, 1, 1, 2023, 1, 1).empty());
}

} // namespace
