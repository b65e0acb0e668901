#pragma once
// Validation of a whole configuration: AppConfig::validation_errors (declared in
// config/app_config.h, defined in validation.cpp) returns every problem as one English sentence,
// in a fixed order, and never fails. This is the one place the rules on configuration values
// live; their ranges are in config/fields.h. Helpers it shares with other code are declared here.
//
// Besides the errors, which stop a load or a save, there are warnings: a configuration that
// loads and runs but would show wrong times (AppConfig::validation_warnings). A warning never
// stops a file from loading; the guided setup does not finish while one stands.
//
// Pure except that the warnings read the system's time zone when none is configured; any thread.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "tz/tz.h"

namespace kavlon::config {

// One problem of a configuration and the field it is about, so a settings page can show it
// beside that field.
struct ValidationIssue {
  std::string message;     // the English sentence ("Latitude must be between -90 and 90.")
  std::string message_he;  // the same in Hebrew where one is written (the time-zone warning); else empty
  // The key path of the field, as in the TOML text: "location.latitude", "timezone",
  // "services.rules", "payments.zelle" (an account's link or picture), "payments" (the table
  // as a whole).
  std::string field;
  bool operator==(const ValidationIssue&) const = default;
};

// The errors of `config` with their fields, in the order of AppConfig::validation_errors.
std::vector<ValidationIssue> compute_validation_issues(const AppConfig& config);

// The warnings of `config` at the instant `now` (which decides the zone's offsets).
std::vector<ValidationIssue> compute_validation_warnings(const AppConfig& config, std::chrono::sys_seconds now);

// The zone's standard offset from UTC in the year of `at`: its offset outside daylight saving
// time (the smaller of its offsets in mid-January and mid-July).
std::chrono::seconds standard_utc_offset(tz::ZoneRef zone, std::chrono::sys_seconds at);

// The warning for a zone that does not fit the place: when the zone's standard offset differs
// from the place's solar offset (longitude / 15 hours) by more than three and a half hours, the
// two are taken around the date line, so +14 h fits longitude -157°. `zone_name` is how the
// message names it. None when it fits or the coordinates are no place (validation reports those).
//   "The time zone UTC does not fit the location 40.7128, -74.006: times would be wrong."
// Its Hebrew names the hemispheres ("40.7128 צפון, 74.006 מערב") rather than signing degrees.
std::optional<ValidationIssue> check_time_zone_fit(tz::ZoneRef zone, std::string_view zone_name, double latitude,
                                                   double longitude, std::chrono::sys_seconds at);

// True when `name` is a zone or link name of the IANA time-zone database, exactly as given
// (case-sensitive, no trimming). The name is looked up among the database's names, never
// opened as a file, so "../../etc/passwd" is simply unknown.
bool is_known_time_zone_name(std::string_view name);

}  // namespace kavlon::config
