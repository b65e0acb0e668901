#pragma once
// The day's sun times and what derives from them: the ten zmanim rows, the Sof Zman Krias
// Shema countdown and the Friday and Saturday lines.
//
// Proportional times are fractions of the day span D (sunset minus sunrise, whole seconds),
// counted from sunrise and rounded to the second with halves away from zero. Rows 1-8 are shown
// with the zone offset in force at sunrise, rows 9-10 with the one in force at sunset, so a
// day on which the clocks change keeps each row on the wall clock of its own half of the day.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "config/app_config.h"
#include "data/display_data.h"
#include "tz/tz.h"

namespace kavlon::data {

// A UTC instant together with the zone offset in force at it.
struct ZonedInstant {
  std::chrono::sys_seconds utc;
  std::chrono::seconds offset{0};

  std::chrono::local_seconds local() const {
    return std::chrono::local_seconds(utc.time_since_epoch() + offset);
  }
  // The local time of day, in [0, 24h).
  LocalTimeOfDay time_of_day() const;

  bool operator==(const ZonedInstant&) const = default;
};

struct SunDay {
  ZonedInstant sunrise;
  ZonedInstant sunset;

  // Sunset minus sunrise between the instants; 0 when sunset is not after sunrise.
  std::chrono::seconds day_span() const;
};

// Today's sunrise and sunset at the configured site, or the error text the ticker shows after
// "Configuration error: ":
//   "invalid coordinates ({latitude}, {longitude})"
//   "sunrise is unavailable for {YYYY-MM-DD} at this location"
//   "sunset is unavailable for {YYYY-MM-DD} at this location"
// `today` is the local date; the solar day is the one around local noon of it in `zone`, and
// each instant carries `zone`'s offset in force at it.
Result<SunDay> compute_sun_day(const config::LocationConfig& location, std::chrono::year_month_day today,
                               tz::ZoneRef zone);

// The offset of `zone` in force at the instant.
std::chrono::seconds compute_utc_offset(tz::ZoneRef zone, std::chrono::sys_seconds instant_utc);

// Seconds from `now_utc` to sunrise + round(D / 4), truncated toward zero; present only with
// sun times, the alert enabled, and the value in [0, lead seconds].
std::optional<std::chrono::seconds> compute_shema_countdown(const SunDay* sun, UtcInstant now_utc,
                                                            const config::AlertsConfig& alerts);

struct ShabbatLines {
  std::string shabbat_ends;     // Saturdays only
  std::string candle_lighting;  // Fridays only
};

// The Friday and Saturday lines for the local weekday of today; both empty on other days and
// without sun times.
ShabbatLines compute_shabbat_lines(const SunDay* sun, std::chrono::weekday today,
                                   const config::ZmanimConfig& zmanim, config::DisplayLanguage language);

// The ten zmanim rows in their fixed order (Alos, Tefillin, sunrise, Sof Zman Krias Shema,
// Chatzos, Mincha Gedola, Mincha Ketana, Plag, sunset, Tzeis), highlight flags cleared.
std::vector<TimeLabel> compute_zmanim_rows(const SunDay& sun, const config::ZmanimConfig& zmanim,
                                           config::DisplayLanguage language);

}  // namespace kavlon::data
