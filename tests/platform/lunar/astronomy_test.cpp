/*
 * Checks the astronomy the lunar calendar rests on: Julian day numbers against civil dates, the TT
 * minus UT offset, new-moon and solar-term instants, and which civil day a moment falls on in
 * Japan. Instants are Julian dates in days, so every tolerance is written in kSecond units. The
 * new-moon and solar-term expectations come from an integrated ephemeris and span 1873 to about
 * 2100. The last test covers the switch from Tokyo mean time to standard time in 1888.
 */
#include "platform/lunar/astronomy.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rupa::platform::astro;

namespace {

// One second as a fraction of a day, so that 15 * kSecond is about 0.000174 days.
constexpr double kSecond = 1.0 / 86400.0;

TEST(Astronomy, CivilDateRoundTrip) {
    EXPECT_EQ(jdnFromCivil(2000, 1, 1), 2451545);
    EXPECT_EQ(jdnFromCivil(1873, 1, 1), 2405160);
    // A 37-day step does not divide any month or year length, so the samples land on varied days
    // of the month and on both sides of leap days.
    for (int jdn = jdnFromCivil(1872, 1, 1); jdn <= jdnFromCivil(2101, 12, 31); jdn += 37) {
        int y, m, d;
        civilFromJdn(jdn, y, m, d);
        ASSERT_EQ(jdnFromCivil(y, m, d), jdn) << y << '-' << m << '-' << d;
    }
}

// TT - UT as observed at the start of each decade; one row per fitted segment.
TEST(Astronomy, DeltaTFollowsObservedValues) {
    const struct {
        int year;
        double seconds;
    } observed[] = {{1880, -5.40}, {1900, -2.72}, {1910, 10.46}, {1930, 24.02},
                    {1950, 29.15}, {1970, 40.18}, {1990, 56.86}, {2000, 63.83}};
    for (const auto& o : observed)
        EXPECT_NEAR(deltaTSeconds(jdnFromCivil(o.year, 1, 1) - 0.5), o.seconds, 1.0) << o.year;
    // The extrapolation keeps growing, smoothly.
    for (int y = 2001; y <= 2101; ++y) {
        const double before = deltaTSeconds(jdnFromCivil(y - 1, 1, 1));
        const double now = deltaTSeconds(jdnFromCivil(y, 1, 1));
        // Each year's value must exceed the last, but by less than 2 seconds, so a jump at a
        // segment boundary fails.
        EXPECT_GT(now, before) << y;
        EXPECT_LT(now - before, 2.0) << y;
    }
}

// Instants (TT) from a numerically integrated ephemeris, spread over the
// range the calendar covers.
TEST(Astronomy, NewMoonsAgreeWithIntegratedEphemeris) {
    const struct {
        int lunation;
        double jde;
    } cases[] = {{-1560, 2405482.65054}, {-1000, 2422019.96628}, {-283, 2443192.65115},
                 {0, 2451550.26021},     {300, 2460409.26528},   {1200, 2486987.12715}};
    for (const auto& c : cases) {
        EXPECT_NEAR(newMoonJde(c.lunation), c.jde, 15 * kSecond) << c.lunation;
        // Ten days after the new moon must still round back to the same lunation, not to the next
        // one.
        EXPECT_EQ(lunationNear(c.jde + 10.0), c.lunation);
    }
}

TEST(Astronomy, SolarTermsAgreeWithIntegratedEphemeris) {
    const struct {
        double degrees;
        double jde;
    } cases[] = {{270, 2408070.92929},
                 {30, 2432296.44433},
                 {0, 2460389.63025},
                 {270, 2463953.07441},
                 {90, 2487875.48939}};
    for (const auto& c : cases) {
        // Start a few days off, as the calendar does.
        const double found = solarLongitudeInstant(c.degrees, c.jde + 3.0);
        EXPECT_NEAR(found, c.jde, 30 * kSecond) << c.degrees << " near " << c.jde;
        // std::remainder wraps the difference into the range -180 to 180, so for the 0-degree term
        // a longitude of 359.9999999 counts as zero.
        EXPECT_NEAR(std::remainder(apparentSolarLongitude(found) - c.degrees, 360.0), 0.0, 1e-6);
    }
}

TEST(Astronomy, CivilDayUsesTokyoMeanTimeBefore1888) {
    const auto ut = [](int y, int m, int d, int h, int min) {
        // Midnight UT of the day is the day number minus 0.5, plus the hour and minute as a
        // fraction of 24 hours.
        return jdnFromCivil(y, m, d) - 0.5 + (h + min / 60.0) / 24.0;
    };
    const struct {
        double jd;
        int y, m, d;
    } cases[] = {
        // 14:58 UT is 23:58 in standard time but 00:17 the next day in Tokyo mean time.
        {ut(1884, 4, 25, 14, 58), 1884, 4, 26}, {ut(1884, 4, 25, 14, 40), 1884, 4, 25},
        {ut(1890, 4, 25, 14, 58), 1890, 4, 25}, {ut(1890, 4, 25, 15, 0) + kSecond, 1890, 4, 26},
        {ut(2024, 2, 9, 22, 59), 2024, 2, 10},
    };
    for (const auto& c : cases) {
        int y, m, d;
        civilFromJdn(japaneseCivilDay(c.jd), y, m, d);
        // Packing the date as yyyymmdd, for example 18840426, makes a failure print a readable
        // date.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.jd;
    }
}

} // namespace
