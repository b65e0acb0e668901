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
// Pure except the warnings' short form, which reads the computer's time zone and the system's
// list of zones; any thread.

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "tz/tz.h"
#include "tz/zone_table.h"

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
  // A warning that keeps the guided setup from finishing: the computer's zone, which nobody
  // chose, does not fit the place. A zone the owner chose is only named: a border town may keep
  // its neighbour's time.
  bool blocks_setup = false;
  bool operator==(const ValidationIssue&) const = default;
};

// The errors of `config` with their fields, in the order of AppConfig::validation_errors.
std::vector<ValidationIssue> compute_validation_issues(const AppConfig& config);

// The warnings of `config` at the instant `now`: a time zone that does not fit the location, at
// field "timezone". The zone in force (the configured one, else `computer_zone`) fits when its
// offsets from UTC in mid-January and mid-July of the year of `now` are those of one of the
// place's zones: the zones of `zones` (the rows of zone1970.tab) near it (tz::zones_near), its
// own or a neighbour's that keeps the same time (Windsor, Ontario, on Toronto's time keeps
// Detroit's). Nothing is judged without a table, or at coordinates that are no place (those
// are errors).
//   "The time zone America/New_York does not fit the location 34.0522, -118.2437: times would be wrong."
//   "This computer's time zone UTC does not fit the location 31.7683, 35.2137: times would be
//    wrong. Choose the place's time zone, such as Asia/Jerusalem."
// Only the second stops the guided setup (blocks_setup); each has its Hebrew, which names the
// hemispheres ("40.7128 צפון, 74.006 מערב") rather than signing degrees.
std::vector<ValidationIssue> compute_validation_warnings(const AppConfig& config, std::chrono::sys_seconds now,
                                                         tz::ZoneRef computer_zone,
                                                         std::span<const tz::ZoneTableEntry> zones);
// The same with this computer's zone (tz::local_zone) and the system's table
// (tz::shared_zone_table, read once per program).
std::vector<ValidationIssue> compute_validation_warnings(const AppConfig& config, std::chrono::sys_seconds now);

// True when `name` is a zone or link name of the IANA time-zone database, exactly as given
// (case-sensitive, no trimming). The name is looked up among the database's names, never
// opened as a file, so "../../etc/passwd" is simply unknown.
bool is_known_time_zone_name(std::string_view name);

}  // namespace kavlon::config
