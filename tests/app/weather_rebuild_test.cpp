// A configuration edit rebuilds the board's runtime. The weather ticker stays when the edit
// leaves what the weather depends on alone, fetch under way and all; otherwise its fetch is
// stopped and left to the application's jobs. Either way the frame never waits for a fetch,
// not even one stuck in a name lookup (a kiosk whose network is down).

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "app/kavlon_app.h"
#include "data/config_provider.h"
#include "support/slow_lookup.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

const data::UtcInstant kNoon{sys_days(year{2026} / 12 / 17) + hours(17)};

std::int64_t since_noon(data::UtcInstant t) { return duration_cast<seconds>(t - kNoon).count(); }

FrameInput frame(data::UtcInstant now) {
  FrameInput in;
  in.now_utc = now;
  return in;
}

TEST(WeatherAcrossRebuilds, OnlyEditsOfWhatTheWeatherDependsOnStartANewFetch) {
  // Every weather request hangs in its name lookup for the whole test.
  test::SlowLookup slow(seconds(8));
  test::TempFolder dir;
  const data::ConfigProvider* latest = nullptr;
  AppHooks hooks;
  hooks.make_provider = [&latest](const config::AppConfig& c, const fs::path& p) -> std::unique_ptr<data::DataProvider> {
    auto provider = data::ConfigProvider::create(c, p);
    latest = provider.get();
    return provider;
  };
  config::AppConfig cfg;
  cfg.onboarding_completed = true;
  cfg.weather.enabled = true;
  cfg.timezone = "America/New_York";
  KavlonApp app(cfg, dir / "config.toml", std::move(hooks));
  app.update(frame(kNoon));
  ASSERT_TRUE(slow.wait_started(1));

  struct Edit {
    const char* what;
    std::function<void(config::AppConfig&)> change;
    bool new_fetch;
    ConfigSource::Kind kind = ConfigSource::Kind::hot_reload;
  };
  const auto same = [](config::AppConfig&) {};
  const Edit edits[] = {
      {"ticker text", [](config::AppConfig& c) { c.ticker_text = "Kiddush after Mussaf"; }, false},
      {"theme", [](config::AppConfig& c) { c.ui.theme = config::ThemePreset::forest; }, false},
      {"candle lighting", [](config::AppConfig& c) { c.zmanim.candle_lighting_minutes_before_sunset = 40; }, false},
      {"latitude", [](config::AppConfig& c) { c.location.latitude = 41.5; }, true},
      {"place name", [](config::AppConfig& c) { c.location.name = "Monsey, NY"; }, true},
      {"forecast periods", [](config::AppConfig& c) { c.weather.max_periods = 5; }, true},
      {"ticker text again", [](config::AppConfig& c) { c.ticker_text = "Mazel tov"; }, false},
      {"time zone", [](config::AppConfig& c) { c.timezone = "America/Detroit"; }, true},
      {"the same again", same, false},
      // "Refresh data sources" reads every source again, the forecast too.
      {"refresh", same, true, ConfigSource::Kind::refresh},
  };
  int fetches = 1;
  data::UtcInstant fetch_started = kNoon;
  data::UtcInstant at = kNoon;
  for (const Edit& e : edits) {
    at += seconds(1);
    config::AppConfig edited = app.config().clone();
    e.change(edited);
    app.adopt(std::move(edited), ConfigSource{e.kind});
    // Taken on while the fetch's lookup still hangs: the rebuild did not wait for it.
    EXPECT_GE(slow.hanging(), 1) << e.what;
    app.update(frame(at));
    ASSERT_NE(latest->weather(), nullptr) << e.what;
    const data::WeatherTicker& ticker = *latest->weather();
    if (e.new_fetch) {
      fetch_started = at;
      EXPECT_TRUE(slow.wait_started(++fetches)) << e.what;
    }
    EXPECT_TRUE(ticker.in_flight()) << e.what;
    ASSERT_TRUE(ticker.last_fetch()) << e.what;
    EXPECT_EQ(since_noon(*ticker.last_fetch()), since_noon(fetch_started)) << e.what << ": when the fetch under way began";
  }
  EXPECT_EQ(slow.started(), fetches);
}

// A provider whose job takes its time to end once asked to stop, as a request in a name lookup
// does where libcurl waits for its lookup thread.
class SlowToStopProvider : public data::DataProvider {
 public:
  SlowToStopProvider(std::shared_future<void> gate, std::shared_ptr<std::atomic<bool>> ended) {
    job_ = jobs_.start("test fetch", [gate, ended](std::stop_token stop) {
      for (int i = 0; i < 20000 && !stop.stop_requested(); ++i) std::this_thread::sleep_for(milliseconds(1));
      gate.wait_for(seconds(20));
      ended->store(true);
      return 0;
    });
  }
  data::DisplayData get(data::UtcInstant, std::string) override { return {}; }
  void retire(data::DataProvider*, JobOwner& heir) override {
    job_.reset();
    jobs_.hand_over_to(heir);
  }

 private:
  JobOwner jobs_;
  Job<Result<int>> job_;
};

TEST(WeatherAcrossRebuilds, ReplacingTheProviderNeverWaitsForItsJobs) {
  std::promise<void> stopped_at_last;
  std::shared_future<void> gate = stopped_at_last.get_future().share();
  std::vector<std::shared_ptr<std::atomic<bool>>> ended;
  AppHooks hooks;
  hooks.make_provider = [&](const config::AppConfig&, const fs::path&) -> std::unique_ptr<data::DataProvider> {
    ended.push_back(std::make_shared<std::atomic<bool>>(false));
    return std::make_unique<SlowToStopProvider>(gate, ended.back());
  };
  config::AppConfig cfg;
  cfg.onboarding_completed = true;
  cfg.timezone = "America/New_York";
  {
    KavlonApp app(cfg, "/nonexistent/config.toml", std::move(hooks));
    app.update(frame(kNoon));
    for (int edit = 0; edit < 2; ++edit) {
      config::AppConfig edited = app.config().clone();
      edited.ticker_text = "edit " + std::to_string(edit);
      app.adopt(std::move(edited), ConfigSource{ConfigSource::Kind::hot_reload});
      app.update(frame(kNoon + seconds(edit + 1)));
    }
    ASSERT_EQ(ended.size(), 3u);
    EXPECT_FALSE(ended[0]->load()) << "a replaced provider's job was waited for";
    EXPECT_FALSE(ended[1]->load()) << "a replaced provider's job was waited for";
    stopped_at_last.set_value();
  }
  // Nothing outlives the board: it waited for them at exit.
  for (const auto& e : ended) EXPECT_TRUE(e->load());
}

}  // namespace
}  // namespace kavlon::app
