// The longest frame around two configuration edits while every weather name lookup hangs for
// 6 s, as on a kiosk whose network is down: the board with its own data engine and weather on,
// the owner's file edited twice (first the ticker text, then the place), each edit taken on by
// the hot reload as on the device. A frame is KavlonApp::update and end_frame, the rebuild of
// an edit included; frames are paced at 16 ms. Reported per run as the longest frame (manual
// time), and the number of weather lookups started.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

void BM_LongestFrameAroundTwoEditsWhileLookupsHang(benchmark::State& state) {
  test::SlowLookup slow(seconds(6));
  for (auto _ : state) {
    test::TempFolder dir;
    const fs::path path = dir / "config.toml";
    config::AppConfig cfg;
    cfg.onboarding_completed = true;
    cfg.weather.enabled = true;
    cfg.timezone = "America/New_York";
    if (!cfg.save(path)) state.SkipWithError("cannot write the configuration");
    AppHooks hooks;
    hooks.make_provider = [](const config::AppConfig& c, const fs::path& p) -> std::unique_ptr<data::DataProvider> {
      return data::ConfigProvider::create(c, p);
    };
    const int lookups_before = slow.started();
    nanoseconds longest{0};
    {
      KavlonApp app(cfg, path, std::move(hooks));
      const auto run_frame = [&] {
        const auto start = steady_clock::now();
        FrameInput in;
        in.now_steady = start;
        app.update(in);
        app.end_frame();
        longest = std::max(longest, duration_cast<nanoseconds>(steady_clock::now() - start));
        std::this_thread::sleep_for(milliseconds(16));
      };
      const auto frames_for = [&](milliseconds span) {
        for (const auto until = steady_clock::now() + span; steady_clock::now() < until;) run_frame();
      };
      const auto edit = [&](auto change) {
        config::AppConfig edited = app.config().clone();
        change(edited);
        (void)edited.save(path);
        const std::string wanted = edited.ticker_text;
        const double wanted_latitude = edited.location.latitude;
        for (int i = 0; i < 2000 && (app.config().ticker_text != wanted || app.config().location.latitude != wanted_latitude); ++i) {
          run_frame();
        }
      };
      frames_for(milliseconds(1000));  // the first fetch is in its lookup
      edit([](config::AppConfig& c) { c.ticker_text = "Kiddush after Mussaf"; });
      frames_for(milliseconds(1500));
      edit([](config::AppConfig& c) { c.location.latitude = 41.11; });
      frames_for(milliseconds(1000));
    }
    state.SetIterationTime(duration<double>(longest).count());
    state.counters["lookups"] = slow.started() - lookups_before;
  }
}
BENCHMARK(BM_LongestFrameAroundTwoEditsWhileLookupsHang)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavlon::app
