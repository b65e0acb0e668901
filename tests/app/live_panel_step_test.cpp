// The frame loop's live-panel step: the video's picture replaced in place on the GPU, the
// panel's buttons reaching the video and its players, and the next frame asked for in time.
// Headless frames; stand-in programs on PATH play ffmpeg and the players.

#include <gtest/gtest.h>
#include <signal.h>

#include <utility>

#include "app/board_glue.h"
#include "app/kavlon_app.h"
#include "gui/driver.h"
#include "gui/headless.h"
#include "support/stream_fixtures.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;

image::RgbaImage picture(std::uint32_t w) {
  image::RgbaImage p;
  p.width = w;
  p.height = 2;
  p.pixels.assign(std::size_t(w) * 2 * 4, 200);
  return p;
}

TEST(LiveFrameTexture, ReplacedInPlaceOnlyWhenTheSerialChanges) {
  int uploads = 0;
  int replaces = 0;
  // The GPU refuses to put a 99-pixel-wide picture in place of another one.
  LiveFrameTexture live({[&](const image::RgbaImage& p) {
                           ++uploads;
                           return std::optional(gui::Texture(p.width, p.height));
                         },
                         [&](gui::Texture&, const image::RgbaImage& p) {
                           ++replaces;
                           return p.width != 99;
                         }});
  const auto a = std::make_shared<const image::RgbaImage>(picture(4));
  const auto b = std::make_shared<const image::RgbaImage>(picture(8));
  const auto refused = std::make_shared<const image::RgbaImage>(picture(99));
  struct Step {
    std::shared_ptr<const image::RgbaImage> frame;
    std::uint64_t serial;
    int uploads, replaces;
    bool texture;
  };
  const Step steps[] = {
      {nullptr, 0, 0, 0, false},  // no picture yet
      {a, 1, 1, 0, true},         // the first picture is uploaded
      {a, 1, 1, 0, true},         // the same serial again: nothing
      {b, 2, 1, 1, true},         // a new one goes in place
      {b, 2, 1, 1, true},
      {refused, 3, 2, 2, true},   // refused in place: uploaded anew
      {nullptr, 4, 2, 2, false},  // the picture removed: the texture goes
      {nullptr, 4, 2, 2, false},
      {a, 5, 3, 2, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.serial);
    live.update(s.frame, s.serial);
    EXPECT_EQ(uploads, s.uploads);
    EXPECT_EQ(replaces, s.replaces);
    EXPECT_EQ(live.texture().has_value(), s.texture);
  }
}

// The sample board in headless frames with the live panel in the English Hayom Yom place; each
// frame is one update, 20 ms after the last.
class LivePanelBoard {
 public:
  explicit LivePanelBoard(bool autoplay) {
    AppHooks hooks;
    attach_board(hooks, headless_.context());
    hooks.video_frames = {};  // no GPU here
    config.onboarding_completed = true;
    config.sample_mode = true;
    config.experimental.web_embed_enabled = true;
    config.experimental.web_embed_url = " https://stream.example/live.m3u8 ";
    config.experimental.web_embed_kind = config::WebEmbedKind::iframe;
    config.experimental.web_embed_autoplay = autoplay;
    config.experimental.web_embed_replace = config::WebEmbedReplacePanel::hayom_yom_english;
    app.emplace(config, "/nonexistent/config.toml", std::move(hooks));
    driver.emplace(headless_, [this](gui::Context&) {
      FrameInput in;
      in.now_steady = now;
      app->update(in);
      app->end_frame();
      now += milliseconds(20);
    });
  }
  // Runs frames until `done` holds (at most 20 s).
  bool step_until(const std::function<bool()>& done) {
    return test::eventually([&] {
      driver->step();
      return done();
    });
  }
  const std::optional<std::string>& status() const { return app->live_panel_view().status; }

  config::AppConfig config;
  steady_clock::time_point now = steady_clock::now();
  std::optional<KavlonApp> app;
  std::optional<gui::Driver> driver;

 private:
  gui::Headless headless_{{1280, 720}};
};

TEST(LivePanelInTheFrameLoop, ButtonsReachTheVideoAndTheExternalOpener) {
  test::ShimPrograms shims;
  shims.add("ffmpeg", "[ \"$1\" = -version ] && exit 0\nexec /bin/sleep 30");
  shims.add("xdg-open", "exit 0");
  LivePanelBoard board(false);
  board.driver->step(3);
  // Autoplay off: nothing starts by itself; the hint and the buttons show, no status.
  EXPECT_TRUE(board.app->live_panel_shown());
  EXPECT_TRUE(board.driver->find_if_any(ui::kRetryButtonId));
  EXPECT_FALSE(board.status());
  EXPECT_TRUE(shims.calls("ffmpeg").empty());

  board.driver->click(ui::kRetryButtonId);
  ASSERT_TRUE(board.step_until([&] { return shims.calls("ffmpeg").size() == 2; }));
  const auto run = shims.calls("ffmpeg")[1];
  const auto input = std::find(run.begin(), run.end(), "-i");
  ASSERT_NE(input, run.end());
  EXPECT_EQ(*(input + 1), "https://stream.example/live.m3u8");
  EXPECT_TRUE(board.app->inline_video().live());
  EXPECT_EQ(board.status(), "Inline stream: resolving…");
  EXPECT_EQ(board.driver->record().find_text("Inline stream: resolving…").size(), 1u);

  // Neither mpv nor VLC here: the configured address goes to the desktop's opener.
  board.driver->click("Open external");
  ASSERT_TRUE(board.step_until([&] { return board.status() == "Opened in system browser"; }));
  // The message comes once the opener has started; it writes down its call a moment later.
  ASSERT_TRUE(board.step_until([&] { return !shims.calls("xdg-open").empty(); }));
  EXPECT_EQ(shims.calls("xdg-open"), (std::vector<std::vector<std::string>>{{"https://stream.example/live.m3u8"}}));
  board.driver->step();
  EXPECT_EQ(board.driver->record().find_text("Opened in system browser").size(), 1u);
}

TEST(LivePanelInTheFrameLoop, TheNextFrameComesInTimeForTheRetryAndAHiddenPanelHoldsItsRetry) {
  test::ShimPrograms no_programs;
  LivePanelBoard board(true);
  ASSERT_TRUE(board.step_until([&] { return board.app->live_panel_view().last_error.has_value(); }));
  ASSERT_TRUE(board.app->inline_video().retry_at());
  const auto retry_at = *board.app->inline_video().retry_at();
  EXPECT_EQ(board.status(), "Inline stream: reconnecting in 10s");
  EXPECT_EQ(board.app->next_frame_within(), KavlonApp::kFramePace);
  // 30 ms before the retry is due the window may wait only those 30 ms.
  board.now = retry_at - milliseconds(30);
  board.driver->step();
  EXPECT_EQ(board.app->next_frame_within(), milliseconds(30));

  // The panel switched off: the due retry waits, and the pace is the board's own again.
  config::AppConfig hidden = board.config.clone();
  hidden.experimental.web_embed_enabled = false;
  board.app->adopt(std::move(hidden), ConfigSource{ConfigSource::Kind::hot_reload});
  board.now = retry_at + seconds(5);
  board.driver->step(3);
  EXPECT_FALSE(board.app->live_panel_shown());
  EXPECT_FALSE(board.driver->find_if_any(ui::kRetryButtonId));
  EXPECT_EQ(board.app->next_frame_within(), KavlonApp::kFramePace);
  EXPECT_EQ(board.app->inline_video().attempts(), 1u);
  EXPECT_FALSE(board.app->inline_video().live());
}

TEST(LivePanelInTheFrameLoop, PanelSwitchedOffStopsItsStreamWithinSeconds) {
  test::ShimPrograms shims;
  const auto pid_file = shims.folder() / "ffmpeg.pid";
  shims.add("ffmpeg", "[ \"$1\" = -version ] && exit 0\necho $$ > '" + pid_file.string() + "'; exec /bin/sleep 60");
  LivePanelBoard board(true);
  ASSERT_TRUE(board.step_until([&] { return !test::read_file(pid_file).empty(); }));
  const pid_t ffmpeg = std::stoi(test::read_file(pid_file));
  EXPECT_TRUE(board.app->inline_video().live());

  // A hot reload switches the live card off.
  config::AppConfig off = board.config.clone();
  off.experimental.web_embed_enabled = false;
  board.app->adopt(std::move(off), ConfigSource{ConfigSource::Kind::hot_reload});
  board.driver->step(3);
  EXPECT_FALSE(board.app->live_panel_shown());
  EXPECT_EQ(::kill(ffmpeg, 0), 0) << "stopped at once";

  board.now += video::kHiddenStopAfter;
  board.driver->step();
  EXPECT_FALSE(board.app->inline_video().started());
  // The worker kills and reaps its ffmpeg: no such process any more.
  EXPECT_TRUE(test::eventually([&] { return ::kill(ffmpeg, 0) != 0; })) << "ffmpeg still downloads";
}

}  // namespace
}  // namespace kavlon::app
