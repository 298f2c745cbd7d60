/*
 * Computes the astronomy the lunisolar calendar needs: civil dates to and from Julian day numbers,
 * an estimate of TT − UT, the sun's apparent longitude from a cut-down heliocentric Earth series
 * with nutation and aberration, a secant search for the instant the sun reaches a given longitude,
 * the instant of a numbered new moon, and the Japanese civil day that holds a UT instant. The
 * theories run in TT, so callers pass their results through ttToUt before japaneseCivilDay, which
 * expects UT. The only state is constant tables and one static day number, so every function's
 * result depends on its arguments alone.
 */
#include "platform/lunar/astronomy.h"

#include <array>
#include <cmath>
#include <span>

namespace rupa::platform::astro {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
// Julian date of the J2000.0 epoch; the time arguments tau (millennia) and t (centuries) below are
// counted from it.
constexpr double kJ2000 = 2451545.0;

// std::fmod keeps the sign of its first argument, so -30 comes back as -30 and is shifted to 330,
// while 725 becomes 5.
double normDeg(double x) {
    x = std::fmod(x, 360.0);
    return x < 0 ? x + 360.0 : x;
}

double sinDeg(double x) {
    return std::sin(x * kDegToRad);
}

// ---------------------------------------------------------------------------
// Earth's heliocentric coordinates: the VSOP87D series cut down to the terms
// that matter at the level of an arcsecond.
// Each term is A cos(B + C tau), tau in Julian millennia from J2000, in units
// of 1e-8 radian (longitude, latitude) or 1e-8 au (radius).
struct VsopTerm {
    double a, b, c;
};

// Longitude series L0 to L5 and radius series R0 to R4; the table's index is the power of tau that
// vsopSeries multiplies its sum by, so the constant first term of kL1 becomes the linear motion of
// Earth's longitude.
constexpr VsopTerm kL0[] = {
    {175347046, 0, 0},           {3341656, 4.6692568, 6283.07585},
    {34894, 4.6261, 12566.1517}, {3497, 2.7441, 5753.3849},
    {3418, 2.8289, 3.5231},      {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194},   {2343, 6.1352, 3930.2097},
    {1324, 0.7425, 11506.7698},  {1273, 2.0371, 529.691},
    {1199, 1.1096, 1577.3435},   {990, 5.233, 5884.927},
    {902, 2.045, 26.298},        {857, 3.508, 398.149},
    {780, 1.179, 5223.694},      {753, 2.533, 5507.553},
    {505, 4.583, 18849.228},     {492, 4.205, 775.523},
    {357, 2.92, 0.067},          {317, 5.849, 11790.629},
    {284, 1.899, 796.298},       {271, 0.315, 10977.079},
    {243, 0.345, 5486.778},      {206, 4.806, 2544.314},
    {205, 1.869, 5573.143},      {202, 2.458, 6069.777},
    {156, 0.833, 213.299},       {132, 3.411, 2942.463},
    {126, 1.083, 20.775},        {115, 0.645, 0.98},
    {103, 0.636, 4694.003},      {102, 0.976, 15720.839},
    {102, 4.267, 7.114},         {99, 6.21, 2146.17},
    {98, 0.68, 155.42},          {86, 5.98, 161000.69},
    {85, 1.3, 6275.96},          {85, 3.67, 71430.7},
    {80, 1.81, 17260.15},        {79, 3.04, 12036.46},
    {75, 1.76, 5088.63},         {74, 3.5, 3154.69},
    {74, 4.68, 801.82},          {70, 0.83, 9437.76},
    {62, 3.98, 8827.39},         {61, 1.82, 7084.9},
    {57, 2.78, 6286.6},          {56, 4.39, 14143.5},
    {56, 3.47, 6279.55},         {52, 0.19, 12139.55},
    {52, 1.33, 1748.02},         {51, 0.28, 5856.48},
    {49, 0.49, 1194.45},         {41, 5.37, 8429.24},
    {41, 2.4, 19651.05},         {39, 6.17, 10447.39},
    {37, 6.04, 10213.29},        {37, 2.57, 1059.38},
    {36, 1.71, 2352.87},         {36, 1.78, 6812.77},
    {33, 0.59, 17789.85},        {30, 0.44, 83996.85},
    {30, 2.74, 1349.87},         {25, 3.16, 4690.48},
};
constexpr VsopTerm kL1[] = {
    {628331966747, 0, 0},       {206059, 2.678235, 6283.07585},
    {4303, 2.6351, 12566.1517}, {425, 1.59, 3.523},
    {119, 5.796, 26.298},       {109, 2.966, 1577.344},
    {93, 2.59, 18849.23},       {72, 1.14, 529.69},
    {68, 1.87, 398.15},         {67, 4.41, 5507.55},
    {59, 2.89, 5223.69},        {56, 2.17, 155.42},
    {45, 0.4, 796.3},           {36, 0.47, 775.52},
    {29, 2.65, 7.11},           {21, 5.34, 0.98},
    {19, 1.85, 5486.78},        {19, 4.97, 213.3},
    {17, 2.99, 6275.96},        {16, 0.03, 2544.31},
    {16, 1.43, 2146.17},        {15, 1.21, 10977.08},
    {12, 2.83, 1748.02},        {12, 3.26, 5088.63},
    {12, 5.27, 1194.45},        {12, 2.08, 4694},
    {11, 0.77, 553.57},         {10, 1.3, 6286.6},
    {10, 4.24, 1349.87},        {9, 2.7, 242.73},
    {9, 5.64, 951.72},          {8, 5.3, 2352.87},
    {6, 2.65, 9437.76},         {6, 4.67, 4690.48},
};
constexpr VsopTerm kL2[] = {
    {52919, 0, 0},     {8720, 1.0721, 6283.0758}, {309, 0.867, 12566.152}, {27, 0.05, 3.52},
    {16, 5.19, 26.3},  {16, 3.68, 155.42},        {10, 0.76, 18849.23},    {9, 2.06, 77713.77},
    {7, 0.83, 775.52}, {5, 4.66, 1577.34},        {4, 1.03, 7.11},         {4, 3.44, 5573.14},
    {3, 5.14, 796.3},  {3, 6.05, 5507.55},        {3, 1.19, 242.73},       {3, 6.12, 529.69},
    {3, 0.31, 398.15}, {3, 2.28, 553.57},         {2, 4.38, 5223.69},      {2, 3.75, 0.98},
};
constexpr VsopTerm kL3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0},         {17, 5.49, 12566.15}, {3, 5.2, 155.42},
    {1, 4.72, 3.52},        {1, 5.3, 18849.23}, {1, 5.97, 242.73},
};
constexpr VsopTerm kL4[] = {{114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
constexpr VsopTerm kL5[] = {{1, 3.14, 0}};

constexpr VsopTerm kR0[] = {
    {100013989, 0, 0},
    {1670700, 3.0984635, 6283.07585},
    {13956, 3.05525, 12566.1517},
    {3084, 5.1985, 77713.7715},
    {1628, 1.1739, 5753.3849},
    {1576, 2.8469, 7860.4194},
    {925, 5.453, 11506.77},
    {542, 4.564, 3930.21},
    {472, 3.661, 5884.927},
    {346, 0.964, 5507.553},
    {329, 5.9, 5223.694},
    {307, 0.299, 5573.143},
    {243, 4.273, 11790.629},
    {212, 5.847, 1577.344},
    {186, 5.022, 10977.079},
    {175, 3.012, 18849.228},
    {110, 5.055, 5486.778},
    {98, 0.89, 6069.78},
    {86, 5.69, 15720.84},
    {86, 1.27, 161000.69},
    {65, 0.27, 17260.15},
    {63, 0.92, 529.69},
    {57, 2.01, 83996.85},
    {56, 5.24, 71430.7},
    {49, 3.25, 2544.31},
    {47, 2.58, 775.52},
    {45, 5.54, 9437.76},
    {43, 6.01, 6275.96},
    {39, 5.36, 4694},
    {38, 2.39, 8827.39},
    {37, 0.83, 19651.05},
    {37, 4.9, 12139.55},
    {36, 1.67, 12036.46},
    {35, 1.84, 2942.46},
    {33, 0.24, 7084.9},
    {32, 0.18, 5088.63},
    {32, 1.78, 398.15},
    {28, 1.21, 6286.6},
    {28, 1.9, 6279.55},
    {26, 4.59, 10447.39},
};
constexpr VsopTerm kR1[] = {
    {103019, 1.10749, 6283.07585},
    {1721, 1.0644, 12566.1517},
    {702, 3.142, 0},
    {32, 1.02, 18849.23},
    {31, 2.84, 5507.55},
    {25, 1.32, 5223.69},
    {18, 1.42, 1577.34},
    {10, 5.91, 10977.08},
    {9, 1.42, 6275.96},
    {9, 0.27, 5486.78},
};
constexpr VsopTerm kR2[] = {
    {4359, 5.7846, 6283.0758}, {124, 5.579, 12566.152}, {12, 3.14, 0},
    {9, 3.63, 77713.77},       {6, 1.87, 5573.14},      {3, 5.47, 18849.23},
};
constexpr VsopTerm kR3[] = {{145, 4.273, 6283.076}, {7, 3.92, 12566.15}};
constexpr VsopTerm kR4[] = {{4, 2.56, 6283.08}};

// Returns the plain sum of the terms at tau; an empty span gives 0.
double vsopSum(std::span<const VsopTerm> terms, double tau) {
    double s = 0;
    for (const VsopTerm& t : terms)
        s += t.a * std::cos(t.b + t.c * tau);
    return s;
}

// Evaluates sum_i S_i(tau) tau^i by Horner's rule.
template <std::size_t N>
double vsopSeries(const std::array<std::span<const VsopTerm>, N>& series, double tau) {
    // For N = 6 this builds ((((L5 tau + L4) tau + L3) tau + L2) tau + L1) tau + L0; the loop
    // condition `i-- > 0` visits N-1 down to 0 without wrapping the unsigned index.
    double s = 0;
    for (std::size_t i = N; i-- > 0;)
        s = s * tau + vsopSum(series[i], tau);
    // The tables are in units of 1e-8, so this gives radians for longitude or au for radius.
    return s * 1e-8;
}

// ---------------------------------------------------------------------------
// Nutation in longitude, IAU 1980 theory. Arguments multiply D, M, M', F and
// Omega; the amplitude is (s0 + s1 T) in units of 0.0001".
struct NutationTerm {
    // Small integer multipliers of the five arguments, as listed in the table's comment.
    signed char d, m, mp, f, om;
    double s0, s1;
};

constexpr NutationTerm kNutation[] = {
    {0, 0, 0, 0, 1, -171996, -174.2},
    {-2, 0, 0, 2, 2, -13187, -1.6},
    {0, 0, 0, 2, 2, -2274, -0.2},
    {0, 0, 0, 0, 2, 2062, 0.2},
    {0, 1, 0, 0, 0, 1426, -3.4},
    {0, 0, 1, 0, 0, 712, 0.1},
    {-2, 1, 0, 2, 2, -517, 1.2},
    {0, 0, 0, 2, 1, -386, -0.4},
    {0, 0, 1, 2, 2, -301, 0},
    {-2, -1, 0, 2, 2, 217, -0.5},
    {-2, 0, 1, 0, 0, -158, 0},
    {-2, 0, 0, 2, 1, 129, 0.1},
    {0, 0, -1, 2, 2, 123, 0},
    {2, 0, 0, 0, 0, 63, 0},
    {0, 0, 1, 0, 1, 63, 0.1},
    {2, 0, -1, 2, 2, -59, 0},
    {0, 0, -1, 0, 1, -58, -0.1},
    {0, 0, 1, 2, 1, -51, 0},
    {-2, 0, 2, 0, 0, 48, 0},
    {0, 0, -2, 2, 1, 46, 0},
    {2, 0, 0, 2, 2, -38, 0},
    {0, 0, 2, 2, 2, -31, 0},
    {0, 0, 2, 0, 0, 29, 0},
    {-2, 0, 1, 2, 2, 29, 0},
    {0, 0, 0, 2, 0, 26, 0},
    {-2, 0, 0, 2, 0, -22, 0},
    {0, 0, -1, 2, 1, 21, 0},
    {0, 2, 0, 0, 0, 17, -0.1},
    {2, 0, -1, 0, 1, 16, 0},
    {-2, 2, 0, 2, 2, -16, 0.1},
    {0, 1, 0, 0, 1, -15, 0},
    {-2, 0, 1, 0, 1, -13, 0},
    {0, -1, 0, 0, 1, -12, 0},
    {0, 0, 2, -2, 0, 11, 0},
    {2, 0, -1, 2, 1, -10, 0},
    {2, 0, 1, 2, 2, -8, 0},
    {0, 1, 0, 2, 2, 7, 0},
    {-2, 1, 1, 0, 0, -7, 0},
    {0, -1, 0, 2, 2, -7, 0},
    {2, 0, 0, 2, 1, -7, 0},
    {2, 0, 1, 0, 0, 6, 0},
    {-2, 0, 2, 2, 2, 6, 0},
    {-2, 0, 1, 2, 1, 6, 0},
    {2, 0, -2, 0, 1, -6, 0},
    {2, 0, 0, 0, 1, -6, 0},
    {0, -1, 1, 0, 0, 5, 0},
    {-2, -1, 0, 2, 1, -5, 0},
    {-2, 0, 0, 0, 1, -5, 0},
    {0, 0, 2, 2, 1, -5, 0},
    {-2, 0, 2, 0, 1, 4, 0},
    {-2, 1, 0, 2, 1, 4, 0},
    {0, 0, 1, -2, 0, 4, 0},
    {-1, 0, 1, 0, 0, -4, 0},
    {-2, 1, 0, 0, 0, -4, 0},
    {1, 0, 0, 0, 0, -4, 0},
    {0, 0, 1, 2, 0, 3, 0},
    {0, 0, -2, 2, 2, -3, 0},
    {-1, -1, 1, 0, 0, -3, 0},
    {0, 1, 1, 0, 0, -3, 0},
    {0, -1, 1, 2, 2, -3, 0},
    {2, -1, -1, 2, 2, -3, 0},
    {0, 0, 3, 2, 2, -3, 0},
    {2, -1, 0, 2, 2, -3, 0},
};

// Degrees.
double nutationInLongitude(double t) {
    // t is in Julian centuries from J2000 (apparentSolarLongitude passes tau times ten); the five
    // arguments below are cubic polynomials in degrees and are left unreduced, since sinDeg takes
    // any angle.
    const double t2 = t * t, t3 = t2 * t;
    const double d = 297.85036 + 445267.111480 * t - 0.0019142 * t2 + t3 / 189474;
    const double m = 357.52772 + 35999.050340 * t - 0.0001603 * t2 - t3 / 300000;
    const double mp = 134.96298 + 477198.867398 * t + 0.0086972 * t2 + t3 / 56250;
    const double f = 93.27191 + 483202.017538 * t - 0.0036825 * t2 + t3 / 327270;
    const double om = 125.04452 - 1934.136261 * t + 0.0020708 * t2 + t3 / 450000;
    double s = 0;
    for (const NutationTerm& n : kNutation) {
        const double arg = n.d * d + n.m * m + n.mp * mp + n.f * f + n.om * om;
        s += (n.s0 + n.s1 * t) * sinDeg(arg);
    }
    // The sum is in units of 0.0001 arcsecond: the leading amplitude -171996 is -17.1996", or
    // about -0.00478 degree after the division by 3600.
    return s * 1e-4 / 3600.0;
}

} // namespace

// Counts the year from March so the leap day falls last; a is 1 for January and February. Trace
// 2000-01-01: a = 1, yy = 6799, mm = 10, giving 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045 =
// 2451545. For years after -4800 every operand stays non-negative, so truncating division acts as
// floor.
int jdnFromCivil(int y, int m, int d) {
    const int a = (14 - m) / 12;
    const int yy = y + 4800 - a;
    const int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

// Inverse of jdnFromCivil: b counts 400-year cycles of 146097 days, dd four-year cycles of 1461
// days, and mm the month from March, with mm / 10 being 1 only for January and February, which
// moves them into the next year. Trace 2451545: b = 67, c = 36465, dd = 99, e = 306, mm = 10,
// giving 2000-01-01.
void civilFromJdn(int jdn, int& y, int& m, int& d) {
    const int a = jdn + 32044;
    const int b = (4 * a + 3) / 146097;
    const int c = a - 146097 * b / 4;
    const int dd = (4 * c + 3) / 1461;
    const int e = c - 1461 * dd / 4;
    const int mm = (5 * e + 2) / 153;
    d = e - (153 * mm + 2) / 5 + 1;
    m = mm + 3 - 12 * (mm / 10);
    y = 100 * b + dd - 4800 + mm / 10;
}

// The usual polynomial fits to the observed TT - UT up to 2005. The future
// is a guess either way; we keep the 2005–2050 parabola of that set on to
// 2101 rather than its bridge to the long-term tidal formula after 2050.
// The bridge runs about 50 s higher by the 2090s and would put the new moon
// of 2097-01-14, seconds after midnight in the printed calendars, on the day
// before; the parabola keeps every month start of 1873–2100 as printed, the
// tightest ones (2074-08-22 before midnight, 2097-01-14 after it) with some
// 25–45 s to spare. The engine never asks before 1860.
double deltaTSeconds(double jd) {
    // Decimal year from the mean Gregorian year; it selects the branch below. At jd 2451545, y is
    // 2000, t is 0 and the 2000–2005 fit returns 63.86 s.
    const double y = 2000.0 + (jd - kJ2000) / 365.2425;
    if (y < 1900) {
        const double t = y - 1860;
        return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * t * t * t - 0.0004473624 * std::pow(t, 4) +
               std::pow(t, 5) / 233174;
    }
    if (y < 1920) {
        const double t = y - 1900;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t - 0.000197 * std::pow(t, 4);
    }
    if (y < 1941) {
        const double t = y - 1920;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    if (y < 1961) {
        const double t = y - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (y < 1986) {
        const double t = y - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    const double t = y - 2000;
    if (y < 2005)
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t + 0.000651814 * std::pow(t, 4) +
               0.00002373599 * std::pow(t, 5);
    // At 2050 (t = 50) this gives 62.92 + 16.11 + 13.97, about 93.0 s.
    return 62.92 + 0.32217 * t + 0.005589 * t * t;
}

// Dividing by 86400 turns seconds into days: 63.86 s moves the instant back by about 0.00074 day.
double ttToUt(double jde) {
    // Delta T changes by well under a second a year, so evaluating it at the TT
    // instant instead of the UT one makes no difference.
    return jde - deltaTSeconds(jde) / 86400.0;
}

double apparentSolarLongitude(double jde) {
    // tau is in Julian millennia for the VSOP series; t, ten times tau, is in centuries for the
    // nutation.
    const double tau = (jde - kJ2000) / 365250.0;
    const double t = tau * 10.0;
    // Static spans over the tables are built once; their sizes fix N for vsopSeries.
    static constexpr std::array<std::span<const VsopTerm>, 6> kL = {kL0, kL1, kL2, kL3, kL4, kL5};
    static constexpr std::array<std::span<const VsopTerm>, 5> kR = {kR0, kR1, kR2, kR3, kR4};
    // Radians to degrees; the value still holds many whole turns, which the normDeg at the end
    // removes.
    const double earthL = vsopSeries(kL, tau) / kDegToRad;
    const double r = vsopSeries(kR, tau);
    // Geocentric sun, moved to the FK5 frame (-0.09033"), then nutation and
    // annual aberration (-20.4898" / R) make it apparent.
    const double sun = earthL + 180.0 - 0.09033 / 3600.0;
    // The aberration term is scaled by 1/r, so it shrinks slightly when Earth is farther from the
    // sun.
    return normDeg(sun + nutationInLongitude(t) - 20.4898 / 3600.0 / r);
}

double solarLongitudeInstant(double degrees, double guessJde) {
    // Secant steps: the sun's speed varies by a few percent over the year, so
    // a fixed mean rate would converge slowly.
    const auto offset = [degrees](double jde) {
        // Wraps the difference into (-180, 180], so a target of 0 degrees with the sun at 359.9
        // gives -0.1 rather than 359.9 and the search moves toward the nearer crossing.
        const double d = normDeg(apparentSolarLongitude(jde) - degrees);
        return d > 180.0 ? d - 360.0 : d;
    };
    double x0 = guessJde;
    double f0 = offset(x0);
    // The second starting point is one mean-rate step: if the sun is 0.5 degree past the target,
    // x1 lies 0.5 × 365.2422 / 360, about 0.507 day, before the guess.
    double x1 = x0 - f0 * (365.2422 / 360.0);
    for (int i = 0; i < 8; ++i) {
        const double f1 = offset(x1);
        // Stops when within 1e-7 degree, or when f1 equals f0, which would divide by zero in the
        // secant step; after eight steps x1 is returned as it stands.
        if (std::abs(f1) < 1e-7 || f1 == f0)
            break;
        const double x2 = x1 - f1 * (x1 - x0) / (f1 - f0);
        x0 = x1;
        f0 = f1;
        x1 = x2;
    }
    return x1;
}

// The classic new-moon series: the mean new moon plus the periodic terms of
// the true one and the planetary perturbations. Over 1873–2100 it stays within
// 20 s of a numerically integrated ephemeris, typically within 5 s.
double newMoonJde(int lunation) {
    // k is the lunation number; t, k / 1236.85, measures it in centuries of lunations.
    const double k = lunation;
    const double t = k / 1236.85;
    const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
    // The mean new moon advances by 29.530588861 days per lunation, with small polynomial
    // corrections in t.
    const double mean =
        2451550.09766 + 29.530588861 * k + 0.00015437 * t2 - 0.000000150 * t3 + 0.00000000073 * t4;
    const double e = 1 - 0.002516 * t - 0.0000074 * t2;
    const double m = 2.5534 + 29.10535670 * k - 0.0000014 * t2 - 0.00000011 * t3;
    const double mp = 201.5643 + 385.81693528 * k + 0.0107582 * t2 + 0.00001238 * t3 - 0.000000058 * t4;
    const double f = 160.7108 + 390.67050284 * k - 0.0016118 * t2 - 0.00000227 * t3 + 0.000000011 * t4;
    const double om = 124.7746 - 1.56375588 * k + 0.0020672 * t2 + 0.00000215 * t3;

    // Periodic corrections in days; the leading term alone can move the instant by up to 0.4072
    // day, about 9.8 hours.
    double c = -0.40720 * sinDeg(mp) + 0.17241 * e * sinDeg(m) + 0.01608 * sinDeg(2 * mp) +
               0.01039 * sinDeg(2 * f) + 0.00739 * e * sinDeg(mp - m) - 0.00514 * e * sinDeg(mp + m) +
               0.00208 * e * e * sinDeg(2 * m) - 0.00111 * sinDeg(mp - 2 * f) - 0.00057 * sinDeg(mp + 2 * f) +
               0.00056 * e * sinDeg(2 * mp + m) - 0.00042 * sinDeg(3 * mp) + 0.00042 * e * sinDeg(m + 2 * f) +
               0.00038 * e * sinDeg(m - 2 * f) - 0.00024 * e * sinDeg(2 * mp - m) - 0.00017 * sinDeg(om) -
               0.00007 * sinDeg(mp + 2 * m) + 0.00004 * sinDeg(2 * mp - 2 * f) + 0.00004 * sinDeg(3 * m) +
               0.00003 * sinDeg(mp + m - 2 * f) + 0.00003 * sinDeg(2 * mp + 2 * f) -
               0.00003 * sinDeg(mp + m + 2 * f) + 0.00003 * sinDeg(mp - m + 2 * f) -
               0.00002 * sinDeg(mp - m - 2 * f) - 0.00002 * sinDeg(3 * mp + m) + 0.00002 * sinDeg(4 * mp);

    struct Planetary {
        double amp, a0, a1;
    };
    // Each entry adds amp × sin(a0 + a1 k) days, with the arguments in degrees.
    static constexpr Planetary kPlanetary[] = {
        {0.000325, 299.77, 0.107408},  {0.000165, 251.88, 0.016321}, {0.000164, 251.83, 26.651886},
        {0.000126, 349.42, 36.412478}, {0.000110, 84.66, 18.206239}, {0.000062, 141.74, 53.303771},
        {0.000060, 207.14, 2.453732},  {0.000056, 154.84, 7.306860}, {0.000047, 34.52, 27.261239},
        {0.000042, 207.19, 0.121824},  {0.000040, 291.34, 1.844379}, {0.000037, 161.72, 24.198154},
        {0.000035, 239.56, 25.513099}, {0.000023, 331.55, 3.592518},
    };
    for (std::size_t i = 0; i < std::size(kPlanetary); ++i) {
        const Planetary& p = kPlanetary[i];
        // Only the first argument has a secular term.
        const double arg = p.a0 + p.a1 * k - (i == 0 ? 0.009173 * t2 : 0.0);
        c += p.amp * sinDeg(arg);
    }
    return mean + c;
}

int lunationNear(double jde) {
    // Inverts the linear part of newMoonJde and rounds to the nearest integer: an instant 3 mean
    // months plus 10 days past the k = 0 mean new moon gives 3.34, so 3. The true new moon can lie
    // hours from the mean one, so lunationHolding steps from this start.
    return static_cast<int>(std::lround((jde - 2451550.09766) / 29.530588861));
}

int japaneseCivilDay(double jd) {
    // Tokyo lies at 139°44'40.9" E: its mean solar time runs 9h18m58.7s ahead of UT.
    constexpr double kTokyoMeanTime = (139.0 + 44.0 / 60 + 40.9 / 3600) / 360.0;
    constexpr double kStandardTime = 9.0 / 24.0;
    // Computed once, on the first call.
    static const int kStandardTimeFrom = jdnFromCivil(1888, 1, 1);
    // Standard time began at 1888-01-01 00:00 in its own reckoning.
    const int standardDay = static_cast<int>(std::floor(jd + 0.5 + kStandardTime));
    if (standardDay >= kStandardTimeFrom)
        return standardDay;
    // Before 1888 the same floor is taken in Tokyo mean time, whose offset is about 0.388 day.
    return static_cast<int>(std::floor(jd + 0.5 + kTokyoMeanTime));
}

} // namespace rupa::platform::astro
