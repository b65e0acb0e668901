// Frames of the board while it takes on a large configuration: one imported QR picture of
// 7.9 MB (10.5 MB as a data URI), and a 52 MB configuration with five such pictures from the
// companion service. Each case drives the application as the window would, headless (the
// board's painter and the Owner Center draw into a 1920x1080 toolkit frame without a GPU),
// paced at 50 ms, and reports the slowest frame and the frames over 100 ms:
//   owner_center_open   the Owner Center open for 10 s, a control changed every tenth frame
//   save_and_apply      SAVE & APPLY until the board runs on the saved configuration
//   hot_reload          another program rewrites the file; until the board runs on it
//   remote_apply_52mb   the companion sends five pictures; until the board runs on them; then
//                       the next sync (remote_poll_52mb), the Owner Center opened on them
//                       (owner_center_open_52mb) and a small configuration, whose save
//                       replaces the big file
// A frame is the application's own work (KavlonApp::update and end_frame) in the toolkit's
// frame, as the window runs it. Run: build-release/tests/app/bench_app --benchmark_filter=Adopt

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "app/board_glue.h"
#include "app/kavlon_app.h"
#include "base/base64.h"
#include "config/json_write.h"
#include "gui/driver.h"
#include "gui/headless.h"
#include "image_fixtures.h"
#include "support/fake_companion.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

// A PNG of noise just under 7.9 MB: noise does not compress.
const std::string& big_qr_data_uri() {
  static const std::string uri = [] {
    std::uint32_t seed = 12345;
    const auto png = test::make_png_rows(1620, 1620, PNG_COLOR_TYPE_RGB, 8, false, [&seed](std::uint32_t, std::uint32_t) {
      seed = seed * 1664525u + 1013904223u;
      return std::array<std::uint16_t, 4>{std::uint16_t(seed >> 16), std::uint16_t(seed >> 8), std::uint16_t(seed), 0xFFFF};
    });
    return "data:image/png;base64," + base64_encode(std::string(png.begin(), png.end()));
  }();
  return uri;
}

config::AppConfig board_config(int pictures) {
  config::AppConfig c;
  c.onboarding_completed = true;
  c.fullscreen = false;
  c.timezone = "America/New_York";
  c.location.name = "Crown Heights";
  c.location.latitude = 40.669;
  c.location.longitude = -73.9428;
  c.payments.enabled = true;
  config::PaymentAccountConfig* accounts[] = {&c.payments.zelle, &c.payments.cash_app, &c.payments.venmo,
                                              &c.payments.paypal, &c.payments.custom};
  for (int i = 0; i < pictures && i < 5; ++i) {
    accounts[i]->enabled = true;
    accounts[i]->qr_image_data = big_qr_data_uri();
  }
  return c;
}

struct FrameTimes {
  std::vector<double> ms;
  void report(benchmark::State& state, const std::string& name) const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const double max = sorted.empty() ? 0 : sorted.back();
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    const auto over = std::count_if(ms.begin(), ms.end(), [](double m) { return m > 100; });
    state.counters[name + "_frames"] = static_cast<double>(ms.size());
    state.counters[name + "_median_ms"] = median;
    state.counters[name + "_max_ms"] = max;
    state.counters[name + "_over_100ms"] = static_cast<double>(over);
  }
};

// The application in a headless toolkit frame, paced as the window paces it.
class Board {
 public:
  Board(config::AppConfig config, fs::path path) {
    AppHooks hooks;
    attach_board(hooks, headless_.context());
    hooks.images.upload = [](const image::RgbaImage& picture, gui::TextureFilter) {
      return gui::Texture(picture.width, picture.height);
    };
    app.emplace(std::move(config), std::move(path), std::move(hooks));
    driver.emplace(headless_, [this](gui::Context&) {
      FrameInput in = std::exchange(next, FrameInput{});
      in.now_steady = steady_clock::now() + skew;
      const auto t0 = steady_clock::now();
      app->update(in);
      app->end_frame();
      if (times) times->ms.push_back(duration<double, std::milli>(steady_clock::now() - t0).count());
    });
  }

  // Paced frames (50 ms from start to start) until `done`, then `after` more; false when `done`
  // did not come within `limit`.
  bool frames_until(const std::function<bool()>& done, seconds limit = seconds(60), int after = 20) {
    const auto end = steady_clock::now() + limit;
    while (!done()) {
      if (steady_clock::now() > end) return false;
      paced_frame();
    }
    for (int i = 0; i < after; ++i) paced_frame();
    return true;
  }
  // `act` (the frames a click runs included) and then paced frames until `done`, measured
  // under `name` and reported in `state`.
  void measure(benchmark::State& state, const std::string& name, const std::function<void()>& act,
               const std::function<bool()>& done) {
    FrameTimes measured;
    times = &measured;
    act();
    if (!frames_until(done)) state.SkipWithError("a measured step did not finish within a minute");
    times = nullptr;
    measured.report(state, name);
  }
  void paced_frame() {
    const auto start = steady_clock::now();
    driver->step();
    std::this_thread::sleep_until(start + milliseconds(50));
  }

  FrameTimes* times = nullptr;  // where frame times go; none: not measured
  FrameInput next;
  steady_clock::duration skew{};  // added to the steady clock the board sees
  std::optional<KavlonApp> app;
  std::optional<gui::Driver> driver;

 private:
  gui::Headless headless_{{1920, 1080}};
};

void BM_AdoptWithA7MbPicture(benchmark::State& state) {
  for (auto _ : state) {
    test::TempFolder dir;
    const fs::path path = dir / "config.toml";
    const config::AppConfig start = board_config(1);
    if (!start.save(path)) state.SkipWithError("cannot save");
    Board board(start, path);
    board.frames_until([&] { return board.app->images_loading() == 0; });

    FrameTimes open;
    board.times = &open;
    board.next.owner_center_toggle = true;
    board.paced_frame();
    board.driver->click("Location");
    for (int i = 0; i < 200; ++i) {
      if (i % 10 == 0) board.driver->click("Use Israel calendar rules");
      board.paced_frame();
    }
    open.report(state, "owner_center_open");

    const bool israel = board.app->owner_center().working_config.location.israel;
    board.measure(
        state, "save_and_apply", [&] { board.driver->click("SAVE & APPLY"); },
        [&] { return board.app->config().location.israel == israel && !board.app->owner_center_open(); });

    config::AppConfig edited = start;
    edited.ticker_text = "Edited elsewhere";
    const std::string text = edited.to_toml_pretty().value();
    board.frames_until([] { return true; }, seconds(1), 30);  // past the hot reload's interval
    const auto rewrite = [&] {
      test::write_file(path, text);
      fs::last_write_time(path, fs::last_write_time(path) + seconds(5));
    };
    board.measure(state, "hot_reload", rewrite, [&] { return board.app->config().ticker_text == "Edited elsewhere"; });
  }
}
BENCHMARK(BM_AdoptWithA7MbPicture)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AdoptA52MbRemoteConfiguration(benchmark::State& state) {
  for (auto _ : state) {
    test::FakeCompanion fake;
    const std::string token(48, 't');
    fake.add_token(token, "board-1");
    test::ScopedEnv trust("SSL_CERT_FILE", fake.ca_file().c_str());
    test::TempFolder dir;
    const fs::path path = dir / "config.toml";
    config::AppConfig local = board_config(0);
    local.remote_management.enabled = true;
    local.remote_management.service_url = fake.origin();
    local.remote_management.board_id = "board-1";
    local.remote_management.board_token = token;
    local.remote_management.protocol_version = 2;
    local.remote_management.applied_revision = 1;
    if (!local.save(path)) state.SkipWithError("cannot save");
    config::AppConfig big = board_config(5);
    big.remote_management = local.remote_management;
    fake.set_config(2, config::to_json_value(big));

    Board board(local, path);
    board.measure(state, "remote_apply_52mb", [] {}, [&] { return board.app->config().remote_management.applied_revision == 2; });

    // The next sync with the big configuration applied: nothing new comes back.
    const std::size_t requests = fake.requests().size();
    board.measure(
        state, "remote_poll_52mb", [&] { board.skew += seconds(30); },
        [&] { return fake.requests().size() > requests && !board.app->remote().poll_in_flight(); });

    // The Owner Center opened over the big configuration, its Donations page shown, and closed.
    board.measure(
        state, "owner_center_open_52mb",
        [&] {
          board.next.owner_center_toggle = true;
          board.paced_frame();
          board.driver->click("Donations");
          for (int i = 0; i < 20; ++i) board.paced_frame();
          board.next.owner_center_toggle = true;
        },
        [&] { return !board.app->owner_center_open(); });

    config::AppConfig small = local;
    small.ticker_text = "Small again";
    fake.set_config(3, config::to_json_value(small));
    board.measure(
        state, "remote_small_after_big", [&] { board.skew += seconds(30); },  // the next poll is due
        [&] { return board.app->config().remote_management.applied_revision == 3; });
  }
}
BENCHMARK(BM_AdoptA52MbRemoteConfiguration)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kavlon::app
