#include "solar/sun.h"

#include <cmath>
#include <numbers>

namespace kavlon::solar {
namespace {

using std::chrono::sys_days;
using std::chrono::sys_seconds;

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kEarthRadiusM = 6371000.0;

double deg_to_rad(double d) { return d * kDeg; }
double rad_to_deg(double r) { return r / kDeg; }

struct SolarPosition {
  double declination_rad;
  double equation_of_time_s;  // apparent minus mean solar time
};

// `unix_s` seconds since 1970-01-01 UTC (the difference to TT is far below our precision).
SolarPosition solar_position(double unix_s) {
  const double jd = unix_s / kSecondsPerDay + 2440587.5;
  const double t = (jd - 2451545.0) / 36525.0;  // Julian centuries since J2000.0

  const double mean_longitude = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
  const double mean_anomaly = 357.52911 + t * (35999.05029 - 0.0001537 * t);
  const double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
  const double m = deg_to_rad(mean_anomaly);
  const double centre = std::sin(m) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                        std::sin(2 * m) * (0.019993 - 0.000101 * t) + std::sin(3 * m) * 0.000289;
  const double true_longitude = mean_longitude + centre;
  const double omega = deg_to_rad(125.04 - 1934.136 * t);
  const double apparent_longitude = deg_to_rad(true_longitude - 0.00569 - 0.00478 * std::sin(omega));

  const double mean_obliquity =
      23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
  const double obliquity = deg_to_rad(mean_obliquity + 0.00256 * std::cos(omega));

  const double declination = std::asin(std::sin(obliquity) * std::sin(apparent_longitude));

  const double y = std::pow(std::tan(obliquity / 2), 2);
  const double l0 = deg_to_rad(mean_longitude);
  const double eot_rad = y * std::sin(2 * l0) - 2 * eccentricity * std::sin(m) +
                         4 * eccentricity * y * std::sin(m) * std::cos(2 * l0) -
                         0.5 * y * y * std::sin(4 * l0) - 1.25 * eccentricity * eccentricity * std::sin(2 * m);
  // One degree of hour angle is 240 seconds of time.
  return SolarPosition{declination, rad_to_deg(eot_rad) * 240.0};
}

// Hour angle (degrees, 0..180) at which the centre stands at `elevation_deg`; nullopt when the
// sun stays above or below that elevation all day.
std::optional<double> hour_angle_deg(double latitude_deg, double declination_rad, double elevation_deg) {
  const double phi = deg_to_rad(latitude_deg);
  const double cos_h = (std::sin(deg_to_rad(elevation_deg)) - std::sin(phi) * std::sin(declination_rad)) /
                       (std::cos(phi) * std::cos(declination_rad));
  if (!std::isfinite(cos_h) || std::fabs(cos_h) > 1.0) return std::nullopt;
  return rad_to_deg(std::acos(cos_h));
}

}  // namespace

double compute_horizon_dip_deg(double altitude_m) {
  if (!std::isfinite(altitude_m) || altitude_m <= 0) return 0.0;
  return rad_to_deg(std::acos(kEarthRadiusM / (kEarthRadiusM + altitude_m)));
}

std::optional<sys_seconds> compute_sun_time(std::chrono::year_month_day date, const Site& site,
                                            double elevation_deg, SunEvent event,
                                            std::optional<std::chrono::seconds> zone_offset) {
  if (!date.ok() || !std::isfinite(site.latitude_deg) || !std::isfinite(site.longitude_deg) ||
      !std::isfinite(elevation_deg)) {
    return std::nullopt;
  }
  const double midnight_utc = static_cast<double>(sys_seconds(sys_days(date)).time_since_epoch().count());
  const double offset_s =
      zone_offset ? static_cast<double>(zone_offset->count()) : site.longitude_deg * 240.0;
  const double local_noon = midnight_utc + 43200.0 - offset_s;

  // Mean transit (no equation of time) of the solar day nearest local noon.
  double mean_transit = midnight_utc + 43200.0 - site.longitude_deg * 240.0;
  mean_transit += kSecondsPerDay * std::round((local_noon - mean_transit) / kSecondsPerDay);

  const double sign = event == SunEvent::morning ? -1.0 : 1.0;
  double guess = mean_transit;
  // Declination and the equation of time are taken again at each guess until a round moves it
  // by less than a second. Three or four rounds do that at most places; near the polar circles,
  // where the sun barely reaches the elevation, the hour angle swings with the declination and
  // some days take six. The cap only guards against a guess that never settles.
  constexpr int kMaxRounds = 12;
  for (int round = 0; round < kMaxRounds; ++round) {
    const SolarPosition pos = solar_position(guess);
    const auto h = hour_angle_deg(site.latitude_deg, pos.declination_rad, elevation_deg);
    if (!h) return std::nullopt;
    const double next = mean_transit - pos.equation_of_time_s + sign * *h * 240.0;
    const bool settled = std::fabs(next - guess) < 1.0;
    guess = next;
    if (settled) break;
  }
  if (!std::isfinite(guess)) return std::nullopt;
  return sys_seconds(std::chrono::seconds(static_cast<long long>(std::llround(guess))));
}

std::optional<sys_seconds> compute_sunrise_sunset(std::chrono::year_month_day date, const Site& site,
                                                  SunEvent event, std::optional<std::chrono::seconds> zone_offset) {
  if (!std::isfinite(site.altitude_m)) return std::nullopt;
  const double elevation = kSunriseElevationDeg - compute_horizon_dip_deg(site.altitude_m);
  return compute_sun_time(date, site, elevation, event, zone_offset);
}

}  // namespace kavlon::solar
