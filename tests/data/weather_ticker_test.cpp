#include "data/weather_ticker.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <iterator>
#include <memory>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "support/temp_folder.h"

namespace kavlon::data {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Scripted replies for the worker; a reply may be held back until the test opens its gate.
struct Script : std::enable_shared_from_this<Script> {
  std::mutex mutex;
  std::deque<std::pair<Result<std::string>, std::shared_future<void>>> replies;
  std::atomic<int> calls{0};
  WeatherFetchRequest last;

  void push(Result<std::string> r, std::shared_future<void> gate = {}) {
    std::lock_guard lock(mutex);
    replies.emplace_back(std::move(r), std::move(gate));
  }
  WeatherFetch fetch() {
    return [self = shared_from_this()](const WeatherFetchRequest& req) -> Result<std::string> {
      std::pair<Result<std::string>, std::shared_future<void>> next{make_error("no reply scripted"), {}};
      {
        std::lock_guard lock(self->mutex);
        self->last = req;
        if (!self->replies.empty()) {
          next = std::move(self->replies.front());
          self->replies.pop_front();
        }
      }
      ++self->calls;
      // Held back until the gate opens, or the ticker is dropped and stops the fetch.
      while (next.second.valid() && next.second.wait_for(milliseconds(5)) != std::future_status::ready) {
        if (req.stop.stop_requested()) return make_error("stopped");
      }
      return std::move(next.first);
    };
  }
};

config::AppConfig weather_on() {
  config::AppConfig c;
  c.weather.enabled = true;
  c.weather.refresh_minutes = 30;
  c.weather.max_periods = 7;
  c.weather.user_agent = "ua";
  c.location.latitude = 31.5;
  c.location.longitude = 35.25;
  c.timezone = "America/Chicago";
  return c;
}

const UtcInstant t0 = sys_days{year{2026} / March / 1} + hours{15};

// Calls tick at the same instant until the fetch in flight has delivered (or a bound passes).
std::string settle(WeatherTicker& w, UtcInstant now, const config::AppConfig& c) {
  std::string out = w.tick(now, "cfg", c);
  for (int i = 0; i < 500 && w.in_flight(); ++i) {
    std::this_thread::sleep_for(milliseconds(10));
    out = w.tick(now, "cfg", c);
  }
  EXPECT_FALSE(w.in_flight());
  return out;
}

TEST(WeatherTicker, DisabledPassesTheTickerThrough) {
  test::TempFolder dir;
  auto script = std::make_shared<Script>();
  WeatherTicker w(dir.path(), script->fetch());
  config::AppConfig c;
  EXPECT_EQ(w.tick(t0, "configured", c), "configured");
  EXPECT_FALSE(w.in_flight());
  std::this_thread::sleep_for(milliseconds(20));
  EXPECT_EQ(script->calls, 0);
  EXPECT_FALSE(fs::exists(dir.path() / ".weather-cache.txt"));
}

TEST(WeatherTicker, FirstCallFallsBackThenShowsAndCachesTheForecast) {
  test::TempFolder dir;
  auto script = std::make_shared<Script>();
  script->push(std::string("Sunny | 70°F"));
  WeatherTicker w(dir.path(), script->fetch());
  const auto c = weather_on();
  EXPECT_EQ(w.tick(t0, "cfg", c), "Weather temporarily unavailable");
  EXPECT_TRUE(w.in_flight());
  EXPECT_EQ(settle(w, t0 + seconds(1), c), "Sunny | 70°F");
  EXPECT_EQ(test::read_file(dir.path() / ".weather-cache.txt"), "Sunny | 70°F");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary file left";
  // Written like every file the board keeps: owner-only, whatever the umask.
  EXPECT_EQ(fs::status(dir.path() / ".weather-cache.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(script->last.user_agent, "ua");
  EXPECT_EQ(script->last.max_periods, 7u);
  EXPECT_EQ(script->last.latitude, 31.5);
  EXPECT_EQ(script->last.longitude, 35.25);
  ASSERT_TRUE(script->last.zone);
  EXPECT_EQ(script->last.zone->name(), "America/Chicago");
}

TEST(WeatherTicker, RefreshIntervalAndFailures) {
  test::TempFolder dir;
  auto script = std::make_shared<Script>();
  script->push(std::string("first"));
  script->push(make_error("NWS 503 for u: bad\ngateway\x1b[31m"));
  script->push(std::string("third"));
  WeatherTicker w(dir.path(), script->fetch());
  const auto c = weather_on();
  EXPECT_EQ(settle(w, t0, c), "first");
  EXPECT_EQ(w.tick(t0 + minutes(29) + seconds(59), "cfg", c), "first");
  EXPECT_EQ(script->calls, 1);

  testing::internal::CaptureStdout();
  EXPECT_EQ(settle(w, t0 + minutes(30), c), "first");  // the failed fetch keeps the last good text
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(script->calls, 2);
  // One log line, with the body's control characters escaped.
  EXPECT_NE(out.find("weather fetch failed: NWS 503 for u: bad\\ngateway\\x1b[31m"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b' + std::string("[31m")), std::string::npos);

  // Retried only a full interval after the failed one started.
  EXPECT_EQ(w.tick(t0 + minutes(59), "cfg", c), "first");
  EXPECT_EQ(script->calls, 2);
  EXPECT_EQ(settle(w, t0 + minutes(60), c), "third");
  EXPECT_EQ(script->calls, 3);

  // A jump back in effective time delays the next fetch; a jump forward makes it due at once.
  EXPECT_EQ(w.tick(t0 - hours(24), "cfg", c), "third");
  EXPECT_EQ(script->calls, 3);
  script->push(std::string("fourth"));
  EXPECT_EQ(settle(w, t0 + hours(48), c), "fourth");
}

TEST(WeatherTicker, SlowFetchStartsTheNextInTheCallThatTakesItsResult) {
  test::TempFolder dir;
  auto script = std::make_shared<Script>();
  std::promise<void> gate;
  script->push(std::string("slow"), gate.get_future().share());
  script->push(std::string("next"));
  WeatherTicker w(dir.path(), script->fetch());
  const auto c = weather_on();
  w.tick(t0, "cfg", c);
  EXPECT_EQ(w.tick(t0 + hours(2), "cfg", c), "Weather temporarily unavailable");
  EXPECT_EQ(script->calls.load() <= 1, true);
  gate.set_value();
  for (int i = 0; i < 500 && w.text() != std::optional<std::string>("slow"); ++i) {
    std::this_thread::sleep_for(milliseconds(10));
    w.tick(t0 + hours(2), "cfg", c);
  }
  EXPECT_EQ(w.text(), "slow");
  EXPECT_TRUE(w.in_flight());  // started in the same call
  EXPECT_EQ(w.last_fetch(), t0 + hours(2));
}

TEST(WeatherTicker, StalledFetchNeverHoldsTheBuild) {
  test::TempFolder dir;
  auto script = std::make_shared<Script>();
  std::promise<void> gate;
  script->push(std::string("late"), gate.get_future().share());
  WeatherTicker w(dir.path(), script->fetch());
  const auto c = weather_on();
  // Every call returns while the worker is still blocked: were tick to wait, it would never
  // come back, since the gate opens only after these calls.
  for (int s = 0; s < 5; ++s) EXPECT_EQ(w.tick(t0 + seconds(s), "cfg", c), "Weather temporarily unavailable");
  EXPECT_TRUE(w.in_flight());
  gate.set_value();
  EXPECT_EQ(settle(w, t0 + seconds(6), c), "late");
}

// A ticker dropped without being retired (with the board at exit) stops its fetch under way
// and waits for it: no thread outlives its owner.
TEST(WeatherTicker, DroppingTheTickerStopsItsFetchAndWaitsForIt) {
  test::TempFolder dir;
  auto ended = std::make_shared<std::atomic<bool>>(false);
  const auto until_stopped = [ended](const WeatherFetchRequest& req) -> Result<std::string> {
    // Bounded, so that a ticker that never stops it fails the test instead of hanging it.
    for (int i = 0; i < 3000 && !req.stop.stop_requested(); ++i) std::this_thread::sleep_for(milliseconds(10));
    ended->store(req.stop.stop_requested());
    return make_error("stopped");
  };
  {
    WeatherTicker w(dir.path(), until_stopped);
    w.tick(t0, "cfg", weather_on());
    ASSERT_TRUE(w.in_flight());
    EXPECT_FALSE(ended->load());
  }
  EXPECT_TRUE(ended->load());
}

// A rebuild that changes what the weather depends on retires the ticker: its fetch is stopped
// and handed to the application's jobs, so the ticker goes without waiting for it, and what
// the fetch brings after all is let go, not cached over a newer ticker's text.
TEST(WeatherTicker, ARetiredTickerGoesWithoutWaitingAndItsLateTextIsLetGo) {
  test::TempFolder dir;
  JobOwner heir;
  std::promise<void> lookup_over;
  std::shared_future<void> gate = lookup_over.get_future().share();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  const auto slow_to_end = [gate, ended](const WeatherFetchRequest& req) -> Result<std::string> {
    for (int i = 0; i < 3000 && !req.stop.stop_requested(); ++i) std::this_thread::sleep_for(milliseconds(10));
    gate.wait_for(seconds(20));  // a request that ends only once its name lookup does
    ended->store(true);
    return std::string("forecast for the old place");
  };
  {
    WeatherTicker w(dir.path(), slow_to_end);
    w.tick(t0, "cfg", weather_on());
    ASSERT_TRUE(w.in_flight());
    w.retire(heir);
    EXPECT_FALSE(w.in_flight());
  }
  EXPECT_FALSE(ended->load()) << "dropping the retired ticker waited for its fetch";
  EXPECT_EQ(heir.running(), 1u);
  lookup_over.set_value();
  heir.stop_and_join();
  EXPECT_TRUE(ended->load());
  EXPECT_FALSE(fs::exists(dir.path() / ".weather-cache.txt"));
}

TEST(WeatherTicker, EmptyForecastIsShownAndCachedEmpty) {
  test::TempFolder dir;
  auto script = std::make_shared<Script>();
  script->push(std::string(""));
  {
    WeatherTicker w(dir.path(), script->fetch());
    EXPECT_EQ(settle(w, t0, weather_on()), "");
  }
  EXPECT_TRUE(fs::exists(dir.path() / ".weather-cache.txt"));
  EXPECT_EQ(test::read_file(dir.path() / ".weather-cache.txt"), "");
  WeatherTicker restarted(dir.path(), script->fetch());
  EXPECT_EQ(restarted.text(), std::nullopt);
  WeatherTicker handed(dir.path(), std::optional<std::string>("handed over"), script->fetch());
  EXPECT_EQ(handed.text(), "handed over");
  EXPECT_EQ(restarted.tick(t0, "cfg", weather_on()), "Weather temporarily unavailable");
}

TEST(WeatherTicker, CacheReadTrimmedAndIgnoredWhenUnusable) {
  test::TempFolder dir;
  test::write_file(dir.path() / ".weather-cache.txt", "\n\n  Cloudy | 40°F \n");
  EXPECT_EQ(load_weather_cache(dir.path()), "Cloudy | 40°F");
  EXPECT_EQ(load_weather_cache(std::nullopt), std::nullopt);
  EXPECT_EQ(load_weather_cache(dir.path() / "missing"), std::nullopt);
  test::write_file(dir.path() / ".weather-cache.txt", " \n\t");
  EXPECT_EQ(load_weather_cache(dir.path()), std::nullopt);
}

TEST(WeatherTicker, NoFolderNoCacheAndSaveFailureIsAWarning) {
  auto script = std::make_shared<Script>();
  script->push(std::string("text"));
  WeatherTicker no_dir(std::nullopt, script->fetch());
  EXPECT_EQ(settle(no_dir, t0, weather_on()), "text");

  test::TempFolder dir;
  const fs::path file_not_folder = dir.path() / "plain";
  test::write_file(file_not_folder, "x");
  script->push(std::string("kept in memory"));
  WeatherTicker w(file_not_folder / "sub", script->fetch());
  testing::internal::CaptureStdout();
  EXPECT_EQ(settle(w, t0, weather_on()), "kept in memory");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("unable to save weather cache: "), std::string::npos) << out;
}

TEST(WeatherTicker, RefreshIntervalSaturates) {
  EXPECT_EQ(weather_refresh_interval(30), minutes(30));
  EXPECT_EQ(weather_refresh_interval(0), minutes(1));
  EXPECT_EQ(weather_refresh_interval(UINT64_MAX), nanoseconds::max());
  EXPECT_EQ(weather_refresh_interval(153'722'868), nanoseconds::max());
  EXPECT_EQ(weather_refresh_interval(153'722'867), minutes(153'722'867));
  // A huge interval never wraps into "due every second".
  test::TempFolder dir;
  auto script = std::make_shared<Script>();
  script->push(std::string("once"));
  WeatherTicker w(dir.path(), script->fetch());
  auto c = weather_on();
  c.weather.refresh_minutes = (1ull << 62) + 7;
  settle(w, t0, c);
  for (int s = 1; s < 5; ++s) w.tick(t0 + hours(24 * 365 * 200) + seconds(s), "cfg", c);
  EXPECT_FALSE(w.in_flight());
  EXPECT_EQ(script->calls, 1);
}

}  // namespace
}  // namespace kavlon::data
