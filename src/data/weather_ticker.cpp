/*
 * Keeps a forecast text ready for a caller that must not wait. Each tick first collects a finished
 * fetch, then starts one if it is due, and returns the text held at that moment. The worker gets
 * copies of its inputs and hands its result back through job_, so text_, last_fetch_ and
 * in_flight_ are touched by the ticker's own methods and need no lock. The cache file gives text_
 * its first value after a restart.
 */
#include "data/weather_ticker.h"

#include <limits>

#include "base/atomic_file.h"
#include "base/log.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "data/dataset_files.h"
#include "weather/nws_client.h"

namespace kavlon::data {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kModule = "kavlon::data";

fs::path cache_path(const fs::path& dir) { return dir / std::string(kWeatherCacheName); }

}  // namespace

std::optional<std::string> load_weather_cache(const std::optional<fs::path>& config_dir) {
  if (!config_dir) return std::nullopt;
  // Filled by the call but not passed on: for the caller a failed read is the same as having no
  // cache.
  FileReadError error;
  auto bytes = load_file_bytes(cache_path(*config_dir), error, 1u << 20);
  if (!bytes || !is_valid_utf8(*bytes)) return std::nullopt;
  std::string_view trimmed = trim_white_space(*bytes);
  if (trimmed.empty()) return std::nullopt;
  // Copied because `trimmed` points into `bytes`, which ends with this function.
  return std::string(trimmed);
}

Result<void> save_weather_cache(const fs::path& config_dir, std::string_view text) {
  // An empty path would make create_directories fail; without it the file name is relative to the
  // current directory.
  if (!config_dir.empty()) {
    std::error_code ec;
    fs::create_directories(config_dir, ec);
    if (ec) return make_error(ec.message());
  }
  return write_file_atomically(cache_path(config_dir), text);
}

std::chrono::nanoseconds weather_refresh_interval(std::uint64_t refresh_minutes) {
  using std::chrono::nanoseconds;
  constexpr std::uint64_t kNanosPerMinute = 60'000'000'000ull;
  const std::uint64_t minutes = refresh_minutes == 0 ? 1 : refresh_minutes;
  // Tested before multiplying, as the product could overflow. 153,722,867 minutes still fit into
  // 64-bit nanoseconds; one more gives the maximum.
  if (minutes > static_cast<std::uint64_t>(nanoseconds::max().count()) / kNanosPerMinute) return nanoseconds::max();
  return nanoseconds(static_cast<nanoseconds::rep>(minutes * kNanosPerMinute));
}

// These are the parts of the configuration that tick and spawn_fetch read. An input added there
// must be compared here too, or a kept ticker would go on with the old value.
bool same_weather_inputs(const config::AppConfig& before, const config::AppConfig& after) {
  return before.weather == after.weather && before.location == after.location && before.timezone == after.timezone;
}

// The cache is read through the member, since the parameter has been moved from. This relies on
// config_dir_ being declared before text_.
WeatherTicker::WeatherTicker(std::optional<fs::path> config_dir, WeatherFetch fetch)
    : config_dir_(std::move(config_dir)), fetch_(std::move(fetch)), text_(load_weather_cache(config_dir_)) {}

WeatherTicker::WeatherTicker(std::optional<fs::path> config_dir, std::optional<std::string> cached_text,
                             WeatherFetch fetch)
    : config_dir_(std::move(config_dir)), fetch_(std::move(fetch)), text_(std::move(cached_text)) {}

void WeatherTicker::retire(JobOwner& heir) {
  job_.reset();
  in_flight_ = false;
  jobs_.hand_over_to(heir);
}

void WeatherTicker::take_result() {
  if (!job_.active()) return;
  auto msg = job_.try_recv();
  if (!msg) {
    // Empty means the worker is still busy, so the job is kept for the next tick.
    if (msg.error() == RecvError::Empty) return;
    in_flight_ = false;  // the worker ended without a word
    job_.reset();
    return;
  }
  in_flight_ = false;
  Result<std::string> result = std::move(*msg);
  job_.reset();
  // A failure leaves text_ alone, so the previous forecast stays on show.
  if (!result) {
    // The body of a failed reply may carry anything; the logger escapes control characters.
    log::warn(kModule, "weather fetch failed: " + result.error());
    return;
  }
  text_ = std::move(result).value();
}

void WeatherTicker::spawn_fetch(UtcInstant now, const config::AppConfig& config) {
  // Counted from the start, whatever the outcome: at 30 minutes, a fetch begun at 12:00 that fails
  // at 12:01 is tried again from 12:30, not on the next tick.
  last_fetch_ = now;
  WeatherFetchRequest request;
  request.zone = tz::configured_or_local_zone(config.timezone);
  request.user_agent = config.weather.user_agent;
  request.max_periods = config.weather.max_periods;
  request.latitude = config.location.latitude;
  request.longitude = config.location.longitude;
  // A copy, because the lambda takes it away and fetch_ is needed again for later fetches.
  WeatherFetch fetch = fetch_;
  job_ = jobs_.start("weather fetch", [request = std::move(request), fetch = std::move(fetch),
                                      cache_dir = config_dir_](std::stop_token stop) mutable -> Result<std::string> {
    // The token exists only once the job runs, so it is added here and not with the other inputs.
    request.stop = stop;
    Result<std::string> text = make_error("not fetched");
    if (fetch) {
      text = fetch(request);
    } else {
      weather::NwsClientOptions options;
      options.stop = stop;
      text = weather::fetch_nws_ticker(options, request.zone, request.user_agent, request.max_periods,
                                       request.latitude, request.longitude);
    }
    // Saved here rather than on the frame loop, which must never wait for the disk. A stopped
    // fetch's text is not wanted: its ticker was retired, and a newer one may save its own.
    if (text && cache_dir && !stop.stop_requested()) {
      if (auto saved = save_weather_cache(*cache_dir, *text); !saved) {
        // A failed save costs only the cache; the text is still returned and shown.
        log::warn(kModule, "unable to save weather cache: " + saved.error());
      }
    }
    return text;
  });
  in_flight_ = true;
}

std::string WeatherTicker::tick(UtcInstant now, std::string ticker, const config::AppConfig& config) {
  if (!config.weather.enabled) return ticker;
  // Before the check below, so that a fetch which has just ended does not hold up one that is due.
  take_result();
  if (!in_flight_ &&
      (!last_fetch_ || now - *last_fetch_ >= weather_refresh_interval(config.weather.refresh_minutes))) {
    spawn_fetch(now, config);
  }
  return text_ ? *text_ : std::string(kWeatherFallbackText);
}

}  // namespace kavlon::data
