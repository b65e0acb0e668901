/*
 * Turns the configuration and the day's display data into the plain texts and pass-or-fail rows
 * that the status window draws. compute_status_report drives it: it runs the validation, then
 * appends the rows in the order they are shown, leaving the zone, weather and dataset rows to
 * helpers. The validation warnings feed the zone row, and the verdicts on the study and Hayom Yom
 * contents feed the dataset row, so those are worked out first. Only the platform name is kept
 * between calls.
 */
#include "app/status_report.h"

#include <sys/utsname.h>

#include "base/iso_date.h"
#include "base/shown_value.h"
#include "base/white_space.h"
#include "config/validation.h"
#include "data/status_line.h"
#include "tz/tz.h"

namespace kavlon::app {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Judges the forecast by phrases in the ticker, so these must match the ticker's wording, letter
// case included. The failures are tried before "loading", so a ticker holding both is reported as
// a failure. A ticker with none of the phrases, even an empty one, counts as active.
HealthRow weather_row(const config::AppConfig& config, const std::string& ticker) {
  if (!config.weather.enabled) return {"Weather", true, "Disabled"};
  if (contains(ticker, "Weather error")) return {"Weather", false, "NWS request failed"};
  // The engine's placeholder means no forecast could be had either; the owner should know.
  if (contains(ticker, "Weather temporarily unavailable")) return {"Weather", false, "Forecast unavailable"};
  if (contains(ticker, "loading")) return {"Weather", true, "Loading forecast"};
  return {"Weather", true, "Forecast active"};
}

// The zone the board keeps its time in, and whether it fits the location.
HealthRow zone_row(const config::AppConfig& config, const std::vector<config::ValidationIssue>& warnings) {
  for (const config::ValidationIssue& w : warnings) {
    // The first warning on this field settles the row, ahead of the name check below, and is the
    // one case that fills the Hebrew detail.
    if (w.field == "timezone") return {"Time zone", false, w.message, w.message_he};
  }
  if (config.timezone && !config::is_known_time_zone_name(*config.timezone)) {
    return {"Time zone", false, "Invalid timezone: " + shown_value(*config.timezone)};
  }
  const tz::ZoneRef zone = tz::configured_or_local_zone(config.timezone);
  // Without a configured zone the system's is named and marked as such, for example
  // "America/New_York (system timezone)".
  return {"Time zone", true, std::string(zone.name()) + (config.timezone ? "" : " (system timezone)")};
}

// `missing`: the day's contents the dataset should have given and did not ("daily study").
HealthRow dataset_row(std::chrono::year_month_day date, const std::vector<std::string_view>& missing) {
  // Coverage comes first: `missing` is looked at only when the dates raise no warning.
  const auto warning = data::dataset_coverage_warning(date);
  if (!warning) {
    if (missing.empty()) return {"Offline dataset", true, "Coverage available"};
    // Covered by the dates, yet the day is empty: the files are not where the board looks.
    std::string what;
    for (std::size_t i = 0; i < missing.size(); ++i) what += (i > 0 ? " and " : "") + std::string(missing[i]);
    return {"Offline dataset", false, "No " + what + " for " + format_iso_date(date)};
  }
  // Content that has run out or not yet begun leaves the study panels empty: a problem, even
  // though the warning's wording does not say "outside".
  bool ok = !contains(*warning, "outside");
  const auto start = data::dataset_manifest_date("start_date");
  const auto end = data::dataset_manifest_date("end_date");
  // Both bounds are inclusive: with an end on the 30th, the 30th passes this test and the 31st
  // fails. A bound the manifest does not give is skipped, which leaves the wording test to decide.
  if ((start && date < *start) || (end && date > *end)) ok = false;
  return {"Offline dataset", ok, *warning};
}

std::string format_time_of_day(std::chrono::nanoseconds t) {
  // Fractions of a second are cut off and hours wrap at 24: 34200 s gives 34200 / 3600 = 9 and
  // 34200 / 60 % 60 = 30, so "09:30:00", while 90000 s gives "01:00:00".
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(t).count();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600 % 24),
                static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return buf;
}

}  // namespace

std::string platform_name(std::string_view system, std::string_view machine) {
  std::string_view shown = machine;
  // The full 64-bit names are compared before the "arm" prefix, because "arm64" starts with it and
  // would come out as plain ARM. A machine that no branch matches keeps the kernel's own name.
  if (machine == "aarch64" || machine == "aarch64_be" || machine == "arm64") {
    shown = "ARM64";
  } else if (machine.starts_with("arm")) {
    shown = "ARM";
  } else if (machine == "amd64") {
    shown = "x86_64";
  } else if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") {
    shown = "x86";  // i386 to i686
  }
  return std::string(system) + " " + std::string(shown);
}

const std::string& running_platform() {
  // Filled on the first call, once even if threads race to it, so the returned reference stays
  // good for later callers.
  static const std::string platform = [] {
    utsname names{};
    if (::uname(&names) != 0) return std::string("Linux");
    return platform_name(names.sysname, names.machine);
  }();
  return platform;
}

StatusReport compute_status_report(const config::AppConfig& config, const data::DisplayData& data,
                                   std::int32_t day_offset, std::optional<std::chrono::nanoseconds> time_override,
                                   std::chrono::year_month_day today_utc) {
  StatusReport r;
  r.platform = running_platform();
  r.place_line = config.location.name + " | " + (config.timezone ? *config.timezone : std::string("system timezone"));
  r.issues = config.validation_errors();
  const auto warnings = config::compute_validation_warnings(
      config, std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()));
  // The list takes just the text; zone_row gets the whole issues, as it needs their field and
  // Hebrew message.
  for (const config::ValidationIssue& w : warnings) r.warnings.push_back(w.message);

  r.rows.push_back({"Configuration", r.issues.empty(),
                    r.issues.empty() ? "Valid" : std::to_string(r.issues.size()) + " issue(s)"});
  r.rows.push_back(zone_row(config, warnings));
  r.rows.push_back({"Zmanim", !data.zmanim.empty(),
                    data.zmanim.empty() ? "Solar calculation unavailable"
                                        : std::to_string(data.zmanim.size()) + " calculated times"});
  const bool study = !is_blank(data.shiurei_limud);
  r.rows.push_back({"Daily study", study, study ? "Loaded" : "No content for effective date"});
  const std::string hayom(trim_white_space(data.hayom_yom_he));
  // A lone ellipsis counts as no content, like blank text, and so also enters `missing` below.
  const bool hayom_ok = !hayom.empty() && hayom != "\u2026";
  r.rows.push_back({"Hayom Yom", hayom_ok,
                    hayom_ok ? "Hebrew and English dataset active" : "No dataset content for effective date"});
  r.rows.push_back(weather_row(config, data.ticker));
  std::size_t rules = 0;
  for (const auto& rule : config.services.rules) rules += rule.enabled ? 1 : 0;
  // The verdict rests on the displayed services alone; enabled rules are only counted, so "0
  // displayed, 2 automatic rule(s)" is still a problem.
  r.rows.push_back({"Tefillah schedule", !data.services.empty(),
                    std::to_string(data.services.size()) + " displayed, " + std::to_string(rules) +
                        " automatic rule(s)"});
  std::string live = "Disabled";
  if (config.experimental.web_embed_enabled) {
    // Both tables are indexed by an enum's numeric value, so their order and length must follow
    // the enums.
    static constexpr const char* presets[] = {"Live770", "Kotel", "Custom"};
    static constexpr const char* kinds[] = {"IFrame", "StreamVuDirectHls"};
    live = std::string(presets[static_cast<int>(config::detect_from_url(config.experimental.web_embed_url))]) + " / " +
           kinds[static_cast<int>(config.experimental.web_embed_kind)];
  }
  r.rows.push_back({"Live stream", true, live});
  std::vector<std::string_view> missing;
  if (!study) missing.push_back("daily study");
  if (!hayom_ok) missing.push_back("Hayom Yom");
  // ok() is false for a date that is no real calendar day, such as 30 February; coverage is then
  // judged for the UTC day.
  r.rows.push_back(dataset_row(data.effective_date.ok() ? data.effective_date : today_utc, missing));

  r.effective_date_line = "Effective date: " + data.gregorian_date;
  if (day_offset != 0) {
    // std::to_string writes a minus itself, so only a positive offset needs its sign added: "+1"
    // but "-2".
    r.offset_line = "test offset: " + std::string(day_offset > 0 ? "+" : "") + std::to_string(day_offset) + " day(s)";
  }
  if (time_override) r.time_line = "test time: " + format_time_of_day(*time_override);
  return r;
}

}  // namespace kavlon::app
