#include "platform/lunar/lunisolar.h"
#include "platform/lunar/rokuyo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using namespace rupa::platform;
namespace chr = std::chrono;

namespace {

enum Rokuyo { Sensho, Tomobiki, Senbu, Butsumetsu, Taian, Shakko };

// The 1日 of months 1 and 7 is always 先勝, of 2 and 8 友引, and so on; from
// there the six names follow day by day.
TEST(Rokuyo, FollowsTheLunarMonthAndDay) {
    const Rokuyo firstDay[] = {Sensho, Tomobiki, Senbu, Butsumetsu, Taian, Shakko};
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(rokuyoIndex({2024, month, 1, false}), firstDay[(month - 1) % 6]) << month;
        EXPECT_EQ(rokuyoIndex({2024, month, 1, true}), firstDay[(month - 1) % 6]) << "leap " << month;
    }
    EXPECT_EQ(rokuyoIndex({2024, 9, 4, false}), Shakko);
    EXPECT_EQ(rokuyoIndex({2024, 12, 30, false}), Taian);
}

TEST(Rokuyo, GetRokuyoByCivilDate) {
    const struct {
        int y, m, d;
        Rokuyo expected;
    } cases[] = {
        {2024, 2, 10, Sensho},   // 1月1日
        {2024, 10, 6, Shakko},   // 9月4日
        {2023, 3, 22, Tomobiki}, // 閏2月1日 counts as the 2nd month
        {2033, 12, 22, Taian},   // 閏11月1日
        {1873, 1, 1, Tomobiki},  // 12月3日, the first supported day
        {2100, 12, 31, Shakko},  // 12月1日, the last one
    };
    for (const auto& c : cases) {
        short result = -1;
        EXPECT_EQ(GetRokuyo(c.y, c.m, c.d, 0, &result), 0);
        EXPECT_EQ(result, c.expected) << c.y << '-' << c.m << '-' << c.d;
    }
}

TEST(Rokuyo, GetRokuyoRejectsWhatItCannotAnswer) {
    const int outside[][3] = {{1872, 12, 31}, {2101, 1, 1}, {2023, 2, 29}};
    for (const auto& o : outside) {
        short result = 42;
        EXPECT_NE(GetRokuyo(o[0], o[1], o[2], 0, &result), 0);
        EXPECT_EQ(result, 42) << "left untouched";
    }
    EXPECT_NE(GetRokuyo(2024, 2, 10, 0, nullptr), 0);
}

// rokuyou.dat is what the program folder ships: run the generator and hold
// every line against the engine.
TEST(RokuyouDat, ListsEveryMonthFrom1900To2100) {
    const std::string path = testing::TempDir() + "rokuyou-test.dat";
    const std::string command = std::string("\"") + RUPA_MAKE_ROKUYOU + "\" \"" + path + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(path.c_str());

    // The first record is the month that holds 1900-01-01.
    const auto jan1 = lunarDateOf(1900, 1, 1);
    ASSERT_TRUE(jan1);
    const chr::year_month_day first{chr::sys_days{chr::year{1900} / 1 / 1} - chr::days{jan1->day - 1}};
    auto months =
        lunarMonthStarts(int(first.year()), unsigned(first.month()), unsigned(first.day()), 2100, 12, 31);
    months.push_back(*lunarMonthAfter(2100, 12, 31));
    std::string expected;
    char line[32];
    for (const LunarMonthStart& s : months) {
        std::snprintf(line, sizeof line, "%04d-%02d-%02d,%d\r\n", s.y, s.m, s.d, s.month + (s.leap ? 50 : 0));
        expected += line;
    }
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(text.starts_with("1900-01-01,12\r\n1900-01-31,1\r\n"));
    EXPECT_NE(text.find("\r\n2033-11-22,11\r\n2033-12-22,61\r\n2034-01-20,12\r\n"), std::string::npos);
    // The month that begins on 2100-12-31 is followed by the one that closes it.
    EXPECT_NE(text.find("\r\n2100-12-31,12\r\n2101-"), std::string::npos);
    EXPECT_TRUE(text.ends_with(",1\r\n"));
}

} // namespace
