#pragma once
// Finding and caching the offline per-day files: the override files, the Hayom Yom dataset
// and the raw day pages. All of it runs on the frame loop inside the provider's get().

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_bytes.h"
#include "base/result.h"
#include "data/dataset_log_once.h"
#include "data/display_data.h"

namespace kavlon::data {

// The one path a dataset step stats and reads for `file_name` in the configured folder
// (`label` only names the dataset in the DEBUG lines). A relative folder is looked for, in
// order: as given (against the working directory), under `config_dir` (the configuration
// file's folder, when known and not empty), under $KAVLON_RESOURCE_DIR, under
// $KAVLON_CONFIG_DIR, under the current directory and beside the executable; equal
// candidates are tried once. The first candidate holding an entry of that name wins; when
// none does, the first candidate is returned and the caller meets the missing file.
// std::nullopt only for a blank folder. Keeps no state; never fails.
std::optional<std::filesystem::path> resolve_dataset_file(const std::optional<std::filesystem::path>& config_dir,
                                                          std::string_view configured_dir,
                                                          std::string_view file_name, std::string_view label);

// Which dataset a DailyFileCache serves: switch, folder and warning wording.
// A file's modification time, as the span since the Unix epoch.
using FileMtime = std::chrono::nanoseconds;

struct DailyFileKind {
  std::string_view label;  // "overrides", "hayom_yom_dataset"
  std::string_view noun;   // "daily override", "hayom yom dataset"
};
inline constexpr DailyFileKind kDayOverridesKind{"overrides", "daily override"};
inline constexpr DailyFileKind kHayomYomDatasetKind{"hayom_yom_dataset", "hayom yom dataset"};

// The cached "{date}.toml" of one dataset for the current local date. It is looked at no more
// than once every 5 s of effective time while the date stays, at once when the date changes,
// and re-read only when the date or the file's modification time changed. A missing file is
// silent; a failure to stat or read is one WARN ("failed stat {noun} {path}: {error}",
// "failed reading {noun} {path}: {error}") logged once until the path or error changes; a
// parse failure is one WARN "failed parsing {noun} {path}: {error}" and the same broken file
// is not parsed again until it changes. T is DayOverrides or HayomYomDataset.
template <typename T>
class DailyFileCache {
 public:
  explicit DailyFileCache(DailyFileKind kind) : kind_(kind) {}

  // `now` is the effective instant passed to get(), `today` its local date.
  void maybe_reload(UtcInstant now, std::chrono::year_month_day today, bool enabled, std::string_view configured_dir,
                    const std::optional<std::filesystem::path>& config_dir);

  // The file loaded for today, or nullptr.
  const T* current() const { return value_ ? &*value_ : nullptr; }

  const std::optional<std::chrono::year_month_day>& date() const { return date_; }
  const std::optional<FileMtime>& mtime() const { return mtime_; }
  const std::optional<UtcInstant>& checked_at() const { return checked_at_; }

 private:
  void clear_for(std::chrono::year_month_day today);

  DailyFileKind kind_;
  std::optional<T> value_;
  std::optional<std::chrono::year_month_day> date_;
  std::optional<FileMtime> mtime_;
  std::optional<UtcInstant> checked_at_;
  LogOnce io_warning_;
};

}  // namespace kavlon::data
