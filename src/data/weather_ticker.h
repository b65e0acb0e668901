#pragma once
// The weather step of the per-second build: the forecast is fetched on a worker thread at
// most once per refresh interval, the build never waits for it, and the last good text is
// shown meanwhile and kept in ".weather-cache.txt" beside the configuration, so a restarted
// board shows a forecast at once. The worker writes that file itself, before it reports, so
// the frame never waits for the disk.
//
// Frame-loop only. The worker gets owned copies and a fresh channel, and belongs to the
// WeatherTicker. A runtime rebuild keeps the ticker when the new configuration asks the same
// of the weather (same_weather_inputs), fetch under way included; otherwise the old ticker is
// retired: its fetch is stopped (the request ends at once) and handed to the application's
// JobOwner, so the frame never waits for it. Dropping a ticker that was not retired stops its
// fetch and waits for it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/jobs.h"
#include "base/result.h"
#include "config/app_config.h"
#include "data/display_data.h"
#include "tz/tz.h"

namespace kavlon::data {

inline constexpr std::string_view kWeatherFallbackText = "Weather temporarily unavailable";
inline constexpr std::string_view kWeatherCacheName = ".weather-cache.txt";

// Owned copies handed to one fetch.
struct WeatherFetchRequest {
  std::optional<tz::ZoneRef> zone;  // none: the system's local zone
  std::string user_agent;
  std::uint64_t max_periods = 14;
  double latitude = 0;
  double longitude = 0;
  std::stop_token stop;  // requested when the ticker is dropped; the fetch should end at once
};
// Runs on the worker thread; the default calls weather::fetch_nws_ticker.
using WeatherFetch = std::function<Result<std::string>(const WeatherFetchRequest&)>;

// The cached text in `config_dir`, trimmed; none when there is no folder, the file is missing
// or unreadable, or the text is blank. Logs nothing.
std::optional<std::string> load_weather_cache(const std::optional<std::filesystem::path>& config_dir);
// Writes `text` exactly (no line end added) with write_file_atomically (base/atomic_file.h);
// creates the folder first. Blocks on the disk. The error is the
// operating system's text.
Result<void> save_weather_cache(const std::filesystem::path& config_dir, std::string_view text);

// The refresh interval: whole minutes to a span, at least one minute (a zero would hammer the
// service) and saturating instead of overflowing (a huge value means "practically never").
std::chrono::nanoseconds weather_refresh_interval(std::uint64_t refresh_minutes);

// True when a ticker made for `before` serves `after` as it is: every input of its fetch and
// schedule is equal. That is the [weather] section, the location (the site of the forecast) and
// the configured zone, in which the forecast's "Weather updated" time is written.
bool same_weather_inputs(const config::AppConfig& before, const config::AppConfig& after);

class WeatherTicker {
 public:
  // Reads the cache file of `config_dir`. `fetch` replaces the real client (tests).
  explicit WeatherTicker(std::optional<std::filesystem::path> config_dir, WeatherFetch fetch = {});
  // With the cache already read by the owner (load_weather_cache's result or its equal).
  WeatherTicker(std::optional<std::filesystem::path> config_dir, std::optional<std::string> cached_text,
                WeatherFetch fetch = {});

  // Step 1 of get(): with weather off, `ticker` comes back unchanged and nothing happens.
  // Otherwise takes a finished result (a text is kept, already cached by the worker, which
  // warns "unable to save weather cache: {error}" when it could not; an error is logged as the
  // warning "weather fetch failed: {error}"), starts a fetch when none is running and the
  // interval has passed since the last start (in effective time), and returns the last good
  // text or "Weather temporarily unavailable". Never blocks.
  std::string tick(UtcInstant now, std::string ticker, const config::AppConfig& config);

  // For a ticker about to be dropped on the frame loop: the fetch under way, if any, is asked to
  // stop and its thread handed to `heir` (base/jobs.h), so dropping the ticker never waits for
  // it; its result is let go. Never waits.
  void retire(JobOwner& heir);

  const std::optional<std::string>& text() const { return text_; }
  const std::optional<UtcInstant>& last_fetch() const { return last_fetch_; }
  bool in_flight() const { return in_flight_; }

 private:
  void take_result();
  void spawn_fetch(UtcInstant now, const config::AppConfig& config);

  std::optional<std::filesystem::path> config_dir_;
  WeatherFetch fetch_;
  JobOwner jobs_;  // stops and joins the fetch when the ticker goes, unless it was retired
  Job<Result<std::string>> job_;
  std::optional<std::string> text_;
  std::optional<UtcInstant> last_fetch_;
  bool in_flight_ = false;
};

}  // namespace kavlon::data
