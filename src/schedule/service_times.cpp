/*
 * Builds one sorted list of a day's service times from fixed clock texts and rules tied to the
 * sun. A rule goes from anchor to offset to rounding as a local date and time, and the last step
 * drops the date. From then on entries are times since midnight, and duplicates and order are
 * judged on those.
 */
#include "schedule/service_times.h"

#include <algorithm>

#include "base/numbers.h"
#include "config/time_of_day.h"

namespace kavlon::schedule {
namespace {

using namespace std::chrono;

constexpr std::int64_t kDaySeconds = 86400;

// floor, unlike truncation, keeps the result in [0, 24h) before 1970 too: one second before the
// epoch gives 23:59:59.
nanoseconds time_of_day(local_seconds t) {
  const auto since_epoch = t.time_since_epoch();
  return since_epoch - floor<days>(since_epoch);
}

config::ScheduleDay schedule_day(weekday day) {
  // ScheduleDay counts from Sunday, as does weekday::c_encoding.
  return static_cast<config::ScheduleDay>(day.c_encoding());
}

nanoseconds apply_rounding(local_seconds t, config::ScheduleRounding rounding, std::uint32_t rounding_minutes) {
  if (rounding == config::ScheduleRounding::none) return time_of_day(t);
  // A step of 0 counts as 1 minute and one above 60 as 60, so the divisions below never meet a
  // zero.
  const std::int64_t step = static_cast<std::int64_t>(std::clamp<std::uint32_t>(rounding_minutes, 1, 60)) * 60;
  const std::int64_t s = duration_cast<seconds>(time_of_day(t)).count();
  std::int64_t q = 0;
  switch (rounding) {
    // A tie goes up: 18:07:30 at a 15-minute step is (65250 + 450) / 900 = 73 steps, 18:15.
    case config::ScheduleRounding::nearest: q = (s + step / 2) / step; break;
    case config::ScheduleRounding::up: q = s / step + (s % step != 0 ? 1 : 0); break;
    case config::ScheduleRounding::down: q = s / step; break;
    case config::ScheduleRounding::none: break;
  }
  // Rounding can reach the end of the day: 23:58 to the nearest 5 minutes is 288 steps or 86400 s,
  // which wraps to 00:00.
  return seconds((q * step) % kDaySeconds);
}

void add_fixed(std::vector<ServiceTime>& out, const std::vector<std::string>& texts, config::ServiceKind kind) {
  for (const auto& text : texts) {
    // The validation helper trims, so a time that validates is a time that shows.
    if (const auto t = config::parse_time_of_day(text)) out.push_back({t->since_midnight(), kind});
  }
}

}  // namespace

std::optional<nanoseconds> compute_rule_time(const config::ServiceRule& rule, weekday day, const LocalSun& sun,
                                             const config::ZmanimConfig& zmanim) {
  if (!rule.enabled) return std::nullopt;
  // An empty day list means every weekday.
  if (!rule.days.empty() && std::find(rule.days.begin(), rule.days.end(), schedule_day(day)) == rule.days.end()) {
    return std::nullopt;
  }
  const std::int64_t span = (sun.sunset - sun.sunrise).count();
  if (span < 1) return std::nullopt;

  local_seconds anchor = sun.sunset;
  switch (rule.anchor) {
    case config::ScheduleAnchor::sunrise: anchor = sun.sunrise; break;
    case config::ScheduleAnchor::chatzos: anchor = sun.sunrise + seconds(span / 2); break;
    case config::ScheduleAnchor::mincha_gedolah:
      // 13/24 of the daylight is six and a half of its twelve parts: from 06:00 to 18:00, 43200 s
      // gives 23400 s, so 12:30.
      anchor = sun.sunrise + seconds(round_half_away(static_cast<double>(span) * 13.0 / 24.0));
      break;
    case config::ScheduleAnchor::sunset: anchor = sun.sunset; break;
    case config::ScheduleAnchor::tzeis: anchor = sun.sunset + bounded_minutes(zmanim.tzeis_minutes_after_sunset); break;
  }
  // The offset goes in before rounding, so that the result lands on a step: 18:37:10 after the
  // offset, rounded down to 5 minutes, gives 18:35.
  return apply_rounding(anchor + bounded_minutes(rule.offset_minutes), rule.rounding, rule.rounding_minutes);
}

std::vector<ServiceTime> build_service_times(const config::AppConfig& config, year_month_day date,
                                             const std::optional<LocalSun>& sun) {
  std::vector<ServiceTime> entries;
  add_fixed(entries, config.services.shacharis, config::ServiceKind::shacharis);
  add_fixed(entries, config.services.mincha, config::ServiceKind::mincha);
  add_fixed(entries, config.services.maariv, config::ServiceKind::maariv);

  if (sun && !config.services.rules.empty()) {
    const weekday day{sys_days(date)};
    for (const auto& rule : config.services.rules) {
      if (const auto t = compute_rule_time(rule, day, *sun, config.zmanim)) entries.push_back({*t, rule.service});
    }
  }

  // Duplicates go before sorting so that "first" means first as configured.
  std::vector<ServiceTime> unique;
  unique.reserve(entries.size());
  for (const auto& entry : entries) {
    if (std::find(unique.begin(), unique.end(), entry) == unique.end()) unique.push_back(entry);
  }
  // Equal times keep the order of `entries`: fixed Shacharis, Mincha, Maariv, then the rules as
  // configured.
  std::stable_sort(unique.begin(), unique.end(),
                   [](const ServiceTime& a, const ServiceTime& b) { return a.time < b.time; });
  return unique;
}

}  // namespace kavlon::schedule
