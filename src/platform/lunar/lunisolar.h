#pragma once
// The Japanese lunisolar calendar (旧暦) as the almanacs print it, computed
// from the sun and the moon for civil dates 1873-01-01 … 2100-12-31.
//
// A lunar month begins on the civil day that holds its new moon; months are
// numbered so that the one holding the winter solstice is the 11th, and in a
// solstice year of thirteen months the first month without a principal solar
// term (中気) repeats the number before it as a leap month (閏月).
#include <optional>
#include <vector>

namespace rupa::platform {

struct LunarDate {
    int year;  // lunar year, counted like the western year in which its 1月 begins
    int month; // 1–12
    int day;   // 1–30
    bool leap; // 閏月: a leap month carries the number of the month before it
    friend bool operator==(const LunarDate&, const LunarDate&) = default;
};

// nullopt outside 1873-01-01 … 2100-12-31 or for an invalid civil date.
std::optional<LunarDate> lunarDateOf(int y, int m, int d);

// 0 先勝, 1 友引, 2 先負, 3 仏滅, 4 大安, 5 赤口. A leap month counts with its own number.
int rokuyoIndex(const LunarDate& date);

struct LunarMonthStart {
    int y, m, d; // civil date of the month's 1日
    int month;   // lunar month number 1–12
    bool leap;
    friend bool operator==(const LunarMonthStart&, const LunarMonthStart&) = default;
};

// Every lunar month whose 1日 lies in the given civil range (both ends
// included, clipped to 1873-01-01 … 2100-12-31), ascending.
std::vector<LunarMonthStart> lunarMonthStarts(int fromY, int fromM, int fromD, int toY, int toM, int toD);

// The month that follows the one holding the given civil day (1873-01-01 …
// 2100-12-31); for the last days of 2100 it begins in 2101. A table that
// ends with it knows where the month holding 2100-12-31 ends.
std::optional<LunarMonthStart> lunarMonthAfter(int y, int m, int d);

} // namespace rupa::platform
