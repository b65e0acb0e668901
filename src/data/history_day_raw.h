#pragma once
// The Jewish-history HTML of the current local date, cut out of that date's raw day page
// ("content/day_raw_2026-2029/{date}.html"). The page is looked up once per date: a page
// added or changed later that day shows from the next date, or with a new provider.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kavlon::data {

class DayRawCache {
 public:
  // Frame loop, once per get(). Missing, unreadable or unusable pages are silent and leave
  // the HTML empty.
  void maybe_reload(std::chrono::year_month_day today, bool enabled, std::string_view configured_dir,
                    const std::optional<std::filesystem::path>& config_dir);

  const std::string& html() const { return html_; }
  const std::optional<std::chrono::year_month_day>& date() const { return date_; }

 private:
  std::optional<std::chrono::year_month_day> date_;
  std::string html_;
};

}  // namespace kavlon::data
