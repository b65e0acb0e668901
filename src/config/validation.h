#pragma once
// Validation of a whole configuration: AppConfig::validation_errors (declared in
// config/app_config.h, defined in validation.cpp) returns every problem as one English sentence,
// in a fixed order, and never fails. This is the one place the limits of configuration values
// live. Helpers it shares with other code are declared here.

#include <string_view>

namespace kavlon::config {

// True when `name` is a zone or link name of the IANA time-zone database, exactly as given
// (case-sensitive, no trimming). The name is looked up among the database's names, never
// opened as a file, so "../../etc/passwd" is simply unknown.
bool is_known_time_zone_name(std::string_view name);

}  // namespace kavlon::config
