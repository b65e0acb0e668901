#pragma once
// The sunrise equation: when does the centre of the sun reach a given elevation on a civil
// date at a place. Low-precision solar position (mean elements plus equation of centre, good
// to well under a minute between the polar circles), iterated until declination and equation
// of time are taken within a second of the event itself.
//
// Absence is normal here: near the poles the sun may not reach an elevation on a given date
// (polar day or night). Every function then returns std::nullopt, as it does for any
// non-finite input or intermediate value; nothing throws and nothing is logged.
// Pure functions, callable from any thread.

#include <chrono>
#include <optional>

namespace kavlon::solar {

struct Site {
  double latitude_deg = 0;   // north positive, [-90, 90]
  double longitude_deg = 0;  // east positive, [-180, 180]
  double altitude_m = 0;     // above sea level; negative (below sea level) is allowed
};

enum class SunEvent { morning, evening };

// Standard sunrise/sunset: upper limb on the horizon with mean refraction, i.e. the centre
// 50 arc minutes below it.
inline constexpr double kSunriseElevationDeg = -50.0 / 60.0;

// How far the visible horizon lies below the astronomical one for an observer `altitude_m`
// above the surrounding terrain, in degrees. 0 for altitudes at or below sea level (and for
// non-finite input): a site in a depression sees no lower horizon, and the square root inside
// must never see a negative altitude.
double compute_horizon_dip_deg(double altitude_m);

// The UTC instant (rounded to the second) at which the sun's centre passes `elevation_deg` on
// its way up (morning) or down (evening) during the civil `date`'s solar day at `site`.
//
// The solar day is the one whose transit lies nearest local noon of `date`; local noon is
// 12:00 at `zone_offset` from UTC when given, else at the site's mean solar time. Passing the
// board's zone offset keeps the day right where the zone differs from the longitude by many
// hours (UTC+14 at longitude -157, for instance).
//
// The altitude is NOT applied here; lower `elevation_deg` yourself (compute_sun_time_at_site
// does it for sunrise and sunset).
std::optional<std::chrono::sys_seconds> compute_sun_time(
    std::chrono::year_month_day date, const Site& site, double elevation_deg, SunEvent event,
    std::optional<std::chrono::seconds> zone_offset = std::nullopt);

// Sunrise (morning) or sunset (evening) as seen from the site: the centre at -50' lowered by
// the horizon dip of the site's altitude, so a higher site sees an earlier sunrise and a later
// sunset. A non-finite altitude gives nullopt like any other non-finite input.
std::optional<std::chrono::sys_seconds> compute_sunrise_sunset(
    std::chrono::year_month_day date, const Site& site, SunEvent event,
    std::optional<std::chrono::seconds> zone_offset = std::nullopt);

}  // namespace kavlon::solar
