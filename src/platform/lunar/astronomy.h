#pragma once
// Sun and moon for the lunisolar calendar: just enough astronomy to place new
// moons and the sun's 30-degree longitudes on the right civil day.
//
// Instants are Julian dates. "jde" is Terrestrial Time (the time scale of the
// theories), "jd" is Universal Time (the time scale of clocks). Day numbers
// are Julian day numbers (JDN), an integer per civil date.

namespace rupa::platform::astro {

// Julian day number of a proleptic Gregorian date, and back.
int jdnFromCivil(int y, int m, int d);
void civilFromJdn(int jdn, int& y, int& m, int& d);

// TT - UT in seconds near the given instant (1860 onwards; the future part is
// an extrapolation, see the definition).
double deltaTSeconds(double jd);
double ttToUt(double jde);

// Apparent geocentric ecliptic longitude of the sun, degrees in [0, 360);
// its 30-degree crossings come out within about 20 s.
double apparentSolarLongitude(double jde);

// The instant (TT) nearest to `guess` at which the sun's apparent longitude
// equals `degrees`.
double solarLongitudeInstant(double degrees, double guessJde);

// New moon number k (k = 0 is the one of 2000-01-06), TT.
double newMoonJde(int k);
// The lunation whose mean new moon is nearest to the given instant.
int lunationNear(double jde);

// The Japanese civil day (JDN) holding the UT instant: Tokyo local mean time
// before 1888, Japan standard time (UTC+9) from 1888-01-01 on.
int japaneseCivilDay(double jd);

} // namespace rupa::platform::astro
