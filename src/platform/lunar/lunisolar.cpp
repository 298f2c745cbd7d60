#include "platform/lunar/lunisolar.h"

#include "platform/lunar/astronomy.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

namespace rupa::platform {

namespace {

using namespace astro;

struct Month {
    int startJdn;
    int year;
    int number;
    bool leap;
};

// Solstice years 1873 (whose first month holds 1873-01-01) to 2101 (which
// holds 2100-12-31) cover the supported range.
constexpr int kFirstSolsticeYear = 1873;
constexpr int kLastSolsticeYear = 2101;

int newMoonDay(int lunation) {
    return japaneseCivilDay(ttToUt(newMoonJde(lunation)));
}

// The lunation whose month (new-moon day up to the day before the next one)
// holds the given civil day.
int lunationHolding(int day, double nearJde) {
    int k = lunationNear(nearJde);
    while (newMoonDay(k) > day)
        --k;
    while (newMoonDay(k + 1) <= day)
        ++k;
    return k;
}

// The months of a solstice year: from the 11th month, the one holding the
// winter solstice of `year - 1`, up to but not including the one holding the
// solstice of `year`.
std::vector<Month> computeSolsticeYear(int year) {
    constexpr double kDaysPer30Degrees = 365.2422 / 12.0;
    // The twelve principal terms 270°, 300°, … 240° from the first solstice
    // on, and the next solstice as the thirteenth.
    std::array<int, 13> termDay{};
    std::array<double, 13> termJde{};
    double guess = jdnFromCivil(year - 1, 12, 21);
    for (int j = 0; j < 13; ++j) {
        termJde[j] = solarLongitudeInstant((270 + 30 * j) % 360, guess);
        termDay[j] = japaneseCivilDay(ttToUt(termJde[j]));
        guess = termJde[j] + kDaysPer30Degrees;
    }

    const int first = lunationHolding(termDay[0], termJde[0]);
    const int next = lunationHolding(termDay[12], termJde[12]);
    // Thirteen months between two solstice months hold only twelve principal
    // terms; the first month left without one is the leap month. Counting
    // from solstice to solstice, rather than also pinning the equinoxes and
    // the summer solstice to months 2, 5 and 8, is what settles 2033 (where
    // those pins cannot all hold) on a leap 11th month, as is customary.
    bool leapPending = next - first == 13;
    int number = 11;
    std::vector<Month> out;
    out.reserve(13);
    for (int k = first; k < next; ++k) {
        const int start = newMoonDay(k);
        const int end = newMoonDay(k + 1);
        bool leap = false;
        if (k != first) {
            const bool hasTerm =
                std::any_of(termDay.begin(), termDay.end(), [&](int t) { return t >= start && t < end; });
            if (leapPending && !hasTerm) {
                leap = true;
                leapPending = false;
            } else {
                number = number % 12 + 1;
            }
        }
        // 11月 and 12月 still belong to the lunar year that began the winter before.
        out.push_back({start, number >= 11 ? year - 1 : year, number, leap});
    }
    return out;
}

// Each solstice year is worked out on first use: showing one month should not
// pay for two centuries.
const std::vector<Month>& solsticeYear(int year) {
    static std::mutex mutex;
    static std::array<std::unique_ptr<const std::vector<Month>>, kLastSolsticeYear - kFirstSolsticeYear + 1>
        cache;
    const std::lock_guard lock(mutex);
    auto& slot = cache[year - kFirstSolsticeYear];
    if (!slot)
        slot = std::make_unique<const std::vector<Month>>(computeSolsticeYear(year));
    return *slot;
}

bool validCivil(int y, int m, int d) {
    if (m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    int yy, mm, dd;
    civilFromJdn(jdnFromCivil(y, m, d), yy, mm, dd);
    return yy == y && mm == m && dd == d;
}

} // namespace

std::optional<LunarDate> lunarDateOf(int y, int m, int d) {
    if (y < 1873 || y > 2100 || !validCivil(y, m, d))
        return std::nullopt;
    const int jdn = jdnFromCivil(y, m, d);
    // Solstice year y + 1 opens late in November or in December of y.
    const int holder = jdn < solsticeYear(y + 1).front().startJdn ? y : y + 1;
    const auto& months = solsticeYear(holder);
    const auto it = std::prev(std::upper_bound(months.begin(), months.end(), jdn,
                                               [](int day, const Month& mo) { return day < mo.startJdn; }));
    return LunarDate{it->year, it->number, jdn - it->startJdn + 1, it->leap};
}

int rokuyoIndex(const LunarDate& date) {
    return (date.month + date.day + 4) % 6;
}

std::vector<LunarMonthStart> lunarMonthStarts(int fromY, int fromM, int fromD, int toY, int toM, int toD) {
    const int from = std::max(jdnFromCivil(fromY, fromM, fromD), jdnFromCivil(1873, 1, 1));
    const int to = std::min(jdnFromCivil(toY, toM, toD), jdnFromCivil(2100, 12, 31));
    std::vector<LunarMonthStart> out;
    if (from > to)
        return out;
    int y, m, d;
    civilFromJdn(from, y, m, d);
    for (int year = y; year <= kLastSolsticeYear; ++year) {
        for (const Month& mo : solsticeYear(year)) {
            if (mo.startJdn > to)
                return out;
            if (mo.startJdn < from)
                continue;
            LunarMonthStart s{};
            civilFromJdn(mo.startJdn, s.y, s.m, s.d);
            s.month = mo.number;
            s.leap = mo.leap;
            out.push_back(s);
        }
    }
    return out;
}

std::optional<LunarMonthStart> lunarMonthAfter(int y, int m, int d) {
    if (y < 1873 || y > 2100 || !validCivil(y, m, d))
        return std::nullopt;
    const int jdn = jdnFromCivil(y, m, d);
    for (int year = y; year <= kLastSolsticeYear; ++year) {
        for (const Month& mo : solsticeYear(year)) {
            if (mo.startJdn <= jdn)
                continue;
            LunarMonthStart s{};
            civilFromJdn(mo.startJdn, s.y, s.m, s.d);
            s.month = mo.number;
            s.leap = mo.leap;
            return s;
        }
    }
    return std::nullopt;
}

} // namespace rupa::platform
