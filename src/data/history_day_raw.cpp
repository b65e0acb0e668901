/*
 * Keeps the extracted history HTML for one date, reading the page on the first call for that date
 * and doing nothing on later ones.
 */
#include "data/history_day_raw.h"

#include "base/iso_date.h"
#include "base/utf8.h"
#include "data/dataset_files.h"
#include "data/history_extract.h"
#include "data/status_line.h"

namespace kavlon::data {

void DayRawCache::maybe_reload(std::chrono::year_month_day today, bool enabled, std::string_view configured_dir,
                               const std::optional<std::filesystem::path>& config_dir) {
  if (date_ == today) return;
  // Set before the attempt, so a disabled, missing or unusable page is not retried until the date
  // changes.
  date_ = today;
  html_.clear();
  if (!enabled) return;
  auto path = resolve_dataset_file(config_dir, configured_dir, format_iso_date(today) + ".html", "day_raw");
  if (!path) return;
  FileReadError error;
  auto bytes = load_file_bytes(*path, error);
  if (!bytes) return;
  if (auto html = extract_jewish_history_html(utf8_replace_invalid(*bytes))) html_ = std::move(*html);
}

}  // namespace kavlon::data
