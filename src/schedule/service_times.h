#pragma once
// The day's tefillah times: the configured fixed times plus the automatic rules that place a
// tefillah relative to the day's sun (sunrise, chatzos, Mincha Gedola, sunset, tzeis), shifted
// by minutes and rounded to a step. Rules work on the local wall clock: their day span is the
// wall-clock difference between sunrise and sunset, which on a day the clocks change differs
// from the span between the instants.

#include <chrono>
#include <optional>
#include <vector>

#include "config/app_config.h"

namespace kavlon::schedule {

struct ServiceTime {
  std::chrono::nanoseconds time{};  // local time of day, [0, 24h)
  config::ServiceKind kind = config::ServiceKind::mincha;

  bool operator==(const ServiceTime&) const = default;
};

// Local wall-clock sunrise and sunset of the day.
struct LocalSun {
  std::chrono::local_seconds sunrise;
  std::chrono::local_seconds sunset;
};

// Fixed times (Shacharis, Mincha, Maariv lists in configured order; texts trimmed, unparseable
// ones skipped) and, when `sun` is given, the enabled rules for `date`'s weekday. Exact
// duplicates (same time to the nanosecond and same kind) are dropped, keeping the first; the
// rest is sorted by time, stable. Never fails.
std::vector<ServiceTime> build_service_times(const config::AppConfig& config, std::chrono::year_month_day date,
                                             const std::optional<LocalSun>& sun);

// One rule's time for the day, or nullopt when it does not apply (disabled, another weekday,
// or a day span under one second).
std::optional<std::chrono::nanoseconds> compute_rule_time(const config::ServiceRule& rule, std::chrono::weekday day,
                                                          const LocalSun& sun,
                                                          const config::ZmanimConfig& zmanim);

}  // namespace kavlon::schedule
