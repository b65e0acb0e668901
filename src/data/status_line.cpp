/*
 * Composes the two texts of the bottom bar. The status line is a chain of append_status calls
 * around the filtered configured text, so an absent part leaves no stray bullet. The ticker puts
 * warnings in front of the given text; one of them comes from comparing the local date with the
 * start and end dates, which are read out of kManifest as text at each call.
 */
#include "data/status_line.h"

#include <vector>

#include "base/iso_date.h"
#include "base/white_space.h"
#include "data/dataset_text.h"

namespace kavlon::data {

namespace {

constexpr std::string_view kBullet = "\u2022";
// start_date and end_date both count as covered, which makes the 1096 days: three years, one with
// a leap day. Only these two dates affect the coverage warning.
constexpr std::string_view kManifest =
    "schema_version = 1\n"
    "generated_at = \"2026-02-13\"\n"
    "source = \"https://example.org/calendar/day-by-day\"\n"
    "start_date = \"2026-02-12\"\n"
    "end_date = \"2029-02-11\"\n"
    "expected_days = 1096\n";

}  // namespace

std::string append_status(std::string_view base, std::string_view extra) {
  std::string_view b = trim_white_space(base);
  std::string_view e = trim_white_space(extra);
  if (!b.empty() && !e.empty()) return std::string(b) + " • " + std::string(e);
  return std::string(b.empty() ? e : b);
}

// A marker anywhere in a piece drops the whole piece, not just the word: "A • אין תחנון • B"
// becomes "A • B".
std::string clean_configured_status(std::string_view configured) {
  static constexpr std::string_view kMarkers[] = {"משיב הרוח", "מוריד הטל", "ותן טל ומטר", "ותן ברכה", "מולד", "תחנון"};
  std::string out;
  std::size_t start = 0;
  // <= lets an empty last piece through after a closing bullet; it is then dropped like other
  // empty pieces.
  while (start <= configured.size()) {
    std::size_t at = configured.find(kBullet, start);
    std::string_view piece = trim_white_space(configured.substr(start, at == std::string_view::npos ? at : at - start));
    bool keep = !piece.empty();
    for (auto m : kMarkers) keep = keep && piece.find(m) == std::string_view::npos;
    if (keep) {
      if (!out.empty()) out += " • ";
      out += piece;
    }
    if (at == std::string_view::npos) break;
    // Steps over all the bytes of the bullet, which is more than one in UTF-8.
    start = at + kBullet.size();
  }
  return out;
}

// Only the configured text is filtered. The notes and the molad text may contain the marker words
// themselves and would be lost if they went through the filter.
std::string compute_status_line(std::string_view tefillah_notes, std::string_view configured_status,
                                std::string_view molad_text) {
  return append_status(append_status(tefillah_notes, clean_configured_status(configured_status)), molad_text);
}

// The first line with exactly this key decides: whatever parse_iso_date makes of its value is
// returned, and later lines are not tried.
std::optional<std::chrono::year_month_day> manifest_date_in(std::string_view manifest, std::string_view key) {
  for (auto line : split_lines(manifest)) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (trim_white_space(line.substr(0, eq)) != key) continue;
    std::string_view value = trim_white_space(line.substr(eq + 1));
    while (!value.empty() && value.front() == '"') value.remove_prefix(1);
    while (!value.empty() && value.back() == '"') value.remove_suffix(1);
    return parse_iso_date(value);
  }
  return std::nullopt;
}

std::optional<std::chrono::year_month_day> dataset_manifest_date(std::string_view key) {
  return manifest_date_in(kManifest, key);
}

std::optional<std::string> dataset_coverage_warning(std::chrono::year_month_day local_date) {
  auto start = dataset_manifest_date("start_date");
  auto end = dataset_manifest_date("end_date");
  if (!start || !end) return std::nullopt;
  if (local_date < *start) return "Offline daily content starts on " + format_iso_date(*start);
  if (local_date > *end) return "Offline daily content expired on " + format_iso_date(*end);
  // With the end at 2029-02-11, 2028-11-13 is 90 days before it and warns, while 2028-11-12 is 91
  // and does not. The last day itself reads "in 0 days".
  auto days = (std::chrono::sys_days{*end} - std::chrono::sys_days{local_date}).count();
  if (days <= 90) {
    return "Offline daily content expires in " + std::to_string(days) + " days (" + format_iso_date(*end) + ")";
  }
  return std::nullopt;
}

std::string compute_ticker(std::string_view ticker_text, const std::optional<std::string>& sun_error,
                           std::chrono::year_month_day local_date) {
  std::vector<std::string> notices;
  if (sun_error) notices.push_back("Configuration error: " + *sun_error);
  if (auto w = dataset_coverage_warning(local_date)) notices.push_back(std::move(*w));
  // Without notices the text goes back untouched, even when it is blank.
  if (notices.empty()) return std::string(ticker_text);
  std::string out;
  for (const auto& n : notices) {
    if (!out.empty()) out += " | ";
    out += n;
  }
  if (!trim_white_space(ticker_text).empty()) {
    out += " | ";
    out += ticker_text;
  }
  return out;
}

}  // namespace kavlon::data
