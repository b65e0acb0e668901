// A board frame (the frame loop's update and the painting, headless) while the live panel shows
// why the stream failed: yt-dlp answering with a megabyte of error output.

#include <benchmark/benchmark.h>

#include <thread>

#include "app/board_glue.h"
#include "app/kavlon_app.h"
#include "gui/headless.h"
#include "support/stream_fixtures.h"

namespace kavlon::app {
namespace {

void BM_BoardFrameWithAMegabyteStreamError(benchmark::State& state) {
  test::ShimPrograms shims;
  shims.add("ffmpeg", "[ \"$1\" = -version ] && exit 0\nexit 1");
  const auto error_file = shims.folder() / "error.txt";
  std::string error = "ERROR: [youtube] abcdefghijk: ";
  while (error.size() < 1024 * 1024) error += "Sign in to confirm you are not a bot. ";
  test::write_file(error_file, error);
  shims.add("yt-dlp", "[ \"$1\" = --version ] && exit 0\n/bin/cat '" + error_file.string() + "' >&2; exit 1");

  gui::Headless headless({1920, 1080}, false);
  AppHooks hooks;
  attach_board(hooks, headless.context());
  hooks.video_frames = {};  // no GPU here
  config::AppConfig config;
  config.onboarding_completed = true;
  config.sample_mode = true;
  config.experimental.web_embed_enabled = true;
  config.experimental.web_embed_url = "https://youtu.be/abcdefghijk";
  config.experimental.web_embed_kind = config::WebEmbedKind::iframe;
  config.experimental.web_embed_replace = config::WebEmbedReplacePanel::hayom_yom_english;
  KavlonApp app(config, "/nonexistent/config.toml", std::move(hooks));
  // The clock stands still, so the retry never falls due and the error stays on the panel.
  const auto now = std::chrono::steady_clock::now();
  auto frame = [&] {
    headless.frame([&](gui::Context&) {
      FrameInput in;
      in.now_steady = now;
      app.update(in);
      app.end_frame();
    });
  };
  for (int i = 0; i < 3000 && !app.live_panel_view().last_error; ++i) {
    frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!app.live_panel_view().last_error) {
    state.SkipWithError("the panel shows no error");
    return;
  }
  for (auto _ : state) frame();
  state.counters["error_bytes_shown"] = static_cast<double>(app.live_panel_view().last_error->size());
}
BENCHMARK(BM_BoardFrameWithAMegabyteStreamError)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace kavlon::app
