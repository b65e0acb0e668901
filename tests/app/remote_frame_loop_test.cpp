// The frame loop's side of remote management against the fake companion service: a received
// configuration saved and applied, commands run with their result texts, a save failure
// reported as a refusal, rotated credentials saved (or dropped when the owner changed the
// connection meanwhile), and a screenshot of a real window uploaded.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <set>
#include <thread>

#include "app/board_glue.h"
#include "app/kavlon_app.h"
#include "app/window_capture.h"
#include "config/json_write.h"
#include "gui/driver.h"
#include "gui/gl_window.h"
#include "gui/headless.h"
#include "image/image_decode.h"
#include "remote/companion_fixture.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;
using nlohmann::json;
namespace fs = std::filesystem;

unsigned file_mode(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

class CountingProvider : public data::DataProvider {
 public:
  explicit CountingProvider(std::vector<data::UtcInstant>* asked) : asked_(asked) {}
  data::DisplayData get(data::UtcInstant now, std::string ticker) override {
    asked_->push_back(now);
    data::DisplayData d;
    d.ticker = std::move(ticker);
    return d;
  }

 private:
  std::vector<data::UtcInstant>* asked_;
};

// A board paired with the fake service on protocol 2.
config::AppConfig paired_board(const std::string& origin) {
  config::AppConfig c;
  c.onboarding_completed = true;
  c.fullscreen = false;
  c.timezone = "America/New_York";
  c.ticker_text = "Set on the board";
  c.remote_management.enabled = true;
  c.remote_management.service_url = origin;
  c.remote_management.board_id = "board-1";
  c.remote_management.board_token = remote::kToken;
  c.remote_management.applied_revision = 3;
  c.remote_management.protocol_version = 2;
  return c;
}

// The application in frames without a window, 20 ms of its clock apart, on a configuration
// file in a scratch folder.
class RemoteAtTheBoard : public remote::CompanionTest {
 protected:
  // `with_window`: the application's own windows are drawn headless, for a driver to click.
  void start(const config::AppConfig& config, const fs::path& path, bool with_window = false) {
    AppHooks hooks;
    hooks.make_provider = [this](const config::AppConfig&, const fs::path&) {
      ++providers_;
      return std::make_unique<CountingProvider>(&asked_);
    };
    if (with_window) {
      headless_.emplace(gui::Vec2{1280, 720});
      hooks.gui = &headless_->context();
    }
    app_.emplace(config, path, std::move(hooks));
    if (with_window) {
      driver_.emplace(*headless_, [this](gui::Context&) { update(std::exchange(next_, FrameInput{})); });
    }
  }

  void frame(FrameInput input = {}) {
    if (driver_) {
      next_ = std::move(input);
      driver_->step();
    } else {
      update(std::move(input));
    }
  }

  // One frame at the fixture's clock: 20 ms apart, on the steady clock and in UTC alike.
  void update(FrameInput input) {
    input.now_steady = now_;
    input.now_utc = utc_frozen_ ? kStartUtc : kStartUtc + (now_ - start_);
    asked_before_frame_ = asked_.size();
    app_->update(input);
    app_->end_frame();
    now_ += milliseconds(20);
  }

  // Frames until `done` holds, a few milliseconds of real time apart for the workers.
  bool run_until(const std::function<bool()>& done) {
    for (int i = 0; i < 3000; ++i) {
      if (done()) return true;
      frame();
      std::this_thread::sleep_for(milliseconds(5));
    }
    return done();
  }

  std::optional<json> result_of(std::string_view id) const {
    for (const json& r : fake_.command_results()) {
      if (r["id"] == id) return r;
    }
    return std::nullopt;
  }

  config::AppConfig load(const fs::path& path) const {
    auto loaded = config::AppConfig::load_or_default(path);
    EXPECT_TRUE(loaded) << loaded.error();
    return loaded ? *loaded : config::AppConfig{};
  }

  test::TempFolder dir_;
  fs::path path_ = dir_ / "config.toml";
  static constexpr data::UtcInstant kStartUtc{sys_days(year{2026} / 12 / 17) + hours(17)};
  int providers_ = 0;
  std::vector<data::UtcInstant> asked_;  // the effective times display data was built for
  steady_clock::time_point now_ = steady_clock::now();
  const steady_clock::time_point start_ = now_;
  bool utc_frozen_ = false;             // every frame at the same UTC time
  std::size_t asked_before_frame_ = 0;  // asked_.size() before the last frame
  std::optional<gui::Headless> headless_;
  std::optional<KavlonApp> app_;
  FrameInput next_;
  std::optional<gui::Driver> driver_;
};

TEST_F(RemoteAtTheBoard, AReceivedConfigurationIsSavedAndAppliedWithoutAHotReload) {
  const config::AppConfig local = paired_board(fake_.origin());
  ASSERT_TRUE(local.save(path_));
  start(local, path_);
  // The service's copy of the block is not this board's: the board keeps its own identity.
  config::AppConfig offered = local;
  offered.ticker_text = "From the companion";
  offered.remote_management.display_name = "Somewhere else";
  offered.remote_management.board_token = std::string(48, 'x');
  fake_.set_config(7, config::to_json_value(offered));
  // The owner left an edit unsaved (closed with Escape, say).
  app_->owner_center().working_config.ticker_text = "An unsaved edit";

  test::LogCapture log;
  ASSERT_TRUE(run_until([&] { return app_->config().remote_management.applied_revision == 7; }));
  EXPECT_EQ(app_->config().ticker_text, "From the companion");
  config::RemoteManagementConfig expected_block = local.remote_management;
  expected_block.applied_revision = 7;
  EXPECT_EQ(app_->config().remote_management, expected_block);
  EXPECT_EQ(load(path_), app_->config());
  EXPECT_EQ(file_mode(path_), 0600u);
  EXPECT_EQ(providers_, 2);  // one rebuild
  // The owner's edit stays, measured against what is now applied; the revision the board
  // applied follows, so saving the edit later does not report an old one.
  EXPECT_EQ(app_->owner_center().working_config.ticker_text, "An unsaved edit");
  EXPECT_EQ(app_->owner_center().baseline, owner::compute_editing_form(app_->config()));
  EXPECT_EQ(app_->owner_center().working_config.remote_management.applied_revision, 7u);

  // Well past the reload interval: the file just written is not loaded again.
  for (int i = 0; i < 100; ++i) frame();
  EXPECT_EQ(providers_, 2);
  EXPECT_NE(log.text().find(" INFO applied remote configuration revision=7\n"), std::string::npos) << log.text();
}

// The service may send its configuration with every reply; the same configuration again is
// neither written (flash storage wears out) nor taken on. A changed one is.
TEST_F(RemoteAtTheBoard, AnUnchangedConfigurationIsNotWrittenAgain) {
  ASSERT_TRUE(paired_board(fake_.origin()).save(path_));
  const config::AppConfig local = load(path_);
  const auto written = fs::last_write_time(path_) - hours(1);
  fs::last_write_time(path_, written);
  start(local, path_);
  test::ScopedEnv verbose("KAVLON_LOG", "debug");
  test::LogCapture log;
  app_->adopt(local, ConfigSource{ConfigSource::Kind::remote, 3});
  EXPECT_FALSE(app_->config_file_busy());
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(fs::last_write_time(path_), written);
  EXPECT_EQ(providers_, 1);
  EXPECT_NE(log.text().find("remote configuration unchanged revision=3"), std::string::npos) << log.text();

  config::AppConfig changed = local;
  changed.ticker_text = "From the companion";
  changed.remote_management.applied_revision = 4;
  app_->adopt(changed, ConfigSource{ConfigSource::Kind::remote, 4});
  ASSERT_TRUE(run_until([&] { return app_->config() == changed; }));
  EXPECT_NE(fs::last_write_time(path_), written);
  EXPECT_EQ(providers_, 2);
}

// The remote hand-off runs before the display data is built: the frame that runs a reload
// command builds its data afresh, it does not paint the old data once more.
TEST_F(RemoteAtTheBoard, AReloadCommandRebuildsTheDataOfItsOwnFrame) {
  utc_frozen_ = true;  // data is then built only after a rebuild
  start(paired_board(fake_.origin()), path_);
  fake_.queue_command("c1", "refresh_data");
  ASSERT_TRUE(run_until([&] { return app_->remote().pending_results().size() == 1; }));
  EXPECT_EQ(providers_, 2);
  EXPECT_EQ(asked_.size(), asked_before_frame_ + 1);
}

TEST_F(RemoteAtTheBoard, ExitTestModeAlsoClearsTheTestTimeOfDay) {
  start(paired_board(fake_.origin()), path_, true);
  frame({.owner_center_toggle = true});
  driver_->click("Advanced");
  driver_->click("Testing (not saved)");
  driver_->click("Now");
  frame({.owner_center_toggle = true});
  ASSERT_TRUE(app_->time_override());
  fake_.queue_command("c1", "exit_test_mode");
  now_ += seconds(30);
  ASSERT_TRUE(run_until([&] { return app_->remote().pending_results().size() == 1; }));
  EXPECT_FALSE(app_->time_override());
  EXPECT_EQ(app_->day_offset(), 0);
}

TEST_F(RemoteAtTheBoard, CommandsRunAndReportTheirResults) {
  start(paired_board(fake_.origin()), path_);
  struct Case {
    const char* command;
    bool success;
    const char* result;
    std::optional<std::int32_t> day_offset;  // after Page Up twice and the command
    int rebuilds;
  };
  const Case cases[] = {
      {"enter_test_mode", true, "Test mode enabled with a one-day offset", 1, 0},
      {"exit_test_mode", true, "Test mode disabled", 0, 0},
      {"refresh_data", true, "Display data reloaded", std::nullopt, 1},
      {"reload_display", true, "Display data reloaded", std::nullopt, 1},
      {"launch_fireworks", false, "Unknown command rejected", std::nullopt, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string id = "c" + std::to_string(++n);
    frame({.page_up = 2});
    now_ += seconds(30);  // the next poll is due
    const int providers_before = providers_;
    fake_.queue_command(id, c.command);
    ASSERT_TRUE(run_until([&] { return app_->remote().pending_results().size() == 1; })) << c.command;
    if (c.day_offset) {
      EXPECT_EQ(app_->day_offset(), *c.day_offset) << c.command;
    }
    EXPECT_EQ(providers_ - providers_before, c.rebuilds) << c.command;
    // Recorded results make the next poll due at once; its reply acknowledges them.
    ASSERT_TRUE(run_until([&] { return result_of(id) && app_->remote().pending_results().empty(); })) << c.command;
    EXPECT_EQ(*result_of(id), (json{{"id", id}, {"result", c.result}, {"success", c.success}}));
  }
  EXPECT_FALSE(app_->exit_status());
}

TEST_F(RemoteAtTheBoard, AConfigurationThatCannotBeSavedIsReportedAsARefusal) {
  test::write_file(dir_ / "blocked", "a file where a folder should be");
  const fs::path unwritable = dir_ / "blocked/config.toml";
  const config::AppConfig local = paired_board(fake_.origin());
  start(local, unwritable);
  config::AppConfig offered = local;
  offered.ticker_text = "From the companion";
  fake_.set_config(9, config::to_json_value(offered));
  offered.remote_management.applied_revision = 9;
  const auto save = offered.save(unwritable);
  ASSERT_FALSE(save);

  test::LogCapture log;
  ASSERT_TRUE(run_until([&] { return app_->remote().rejection().has_value(); }));
  EXPECT_EQ(app_->remote().rejection(), (remote::Rejection{9, save.error()}));
  EXPECT_EQ(app_->config(), local);
  EXPECT_EQ(providers_, 1);
  now_ += seconds(30);
  ASSERT_TRUE(run_until([&] { return fake_.requests().size() >= 2; }));
  const json sent = json::parse(fake_.requests()[1].body);
  EXPECT_EQ(sent["rejected_revision"], 9);
  EXPECT_EQ(sent["rejection_reason"], save.error());
  EXPECT_NE(log.text().find(" WARN failed to save remote configuration: " + save.error() + "\n"), std::string::npos)
      << log.text();
}

// A rotation that the service answers after a second with `fresh`, a token it accepts.
const std::string kFresh = "rotated-token-" + std::string(34, 'r');

TEST_F(RemoteAtTheBoard, ARotatedCredentialIsSavedAndReachesTheOwnersUnsavedCopy) {
  fake_.add_token(kFresh, "board-1");
  fake_.script("/api/v2/device/credentials/rotate",
               {200, R"({"board_token":")" + kFresh + R"("})", "application/json", seconds(1)});
  fake_.queue_command("r1", "rotate_credentials");
  ASSERT_TRUE(paired_board(fake_.origin()).save(path_));
  test::ScopedEnv verbose("KAVLON_LOG", "trace");
  test::LogCapture log;
  start(paired_board(fake_.origin()), path_);

  ASSERT_TRUE(run_until([&] { return !app_->remote().pending_rotation_ids().empty(); }));
  // The owner opens the Owner Center and edits while the rotation runs.
  frame({.owner_center_toggle = true});
  ASSERT_TRUE(app_->owner_center_open());
  app_->owner_center().working_config.ticker_text = "An unsaved edit";

  ASSERT_TRUE(run_until([&] { return app_->config().remote_management.board_token == kFresh; }));
  EXPECT_EQ(load(path_).remote_management.board_token, kFresh);
  EXPECT_EQ(file_mode(path_), 0600u);
  EXPECT_EQ(providers_, 1);  // no rebuild
  // The owner's edit stays, and the working copy carries the new token: saving it later must
  // not bring back the revoked one.
  EXPECT_TRUE(app_->owner_center_open());
  EXPECT_EQ(app_->owner_center().working_config.remote_management.board_token, kFresh);
  EXPECT_EQ(app_->owner_center().working_config.ticker_text, "An unsaved edit");

  // The success goes out with the new credential once the Owner Center is closed; the file is
  // not loaded again meanwhile.
  frame({.owner_center_toggle = true});
  ASSERT_TRUE(run_until([&] { return result_of("r1").has_value(); }));
  EXPECT_EQ(*result_of("r1"), (json{{"id", "r1"},
                                    {"result", "Replacement credential persisted; previous credentials revoked"},
                                    {"success", true}}));
  EXPECT_EQ(fake_.requests().back().header("Authorization"), "Bearer " + kFresh);
  for (int i = 0; i < 50; ++i) frame();
  EXPECT_EQ(providers_, 1);

  const std::string text = log.text();
  EXPECT_NE(text.find("replacement credential saved"), std::string::npos) << text;
  EXPECT_EQ(text.find(remote::kToken), std::string::npos) << text;
  EXPECT_EQ(text.find(kFresh), std::string::npos) << text;
}

TEST_F(RemoteAtTheBoard, ARotationFinishingAfterTheOwnerRemovedTheConnectionIsDropped) {
  fake_.script("/api/v2/device/credentials/rotate",
               {200, R"({"board_token":")" + kFresh + R"("})", "application/json", seconds(1)});
  fake_.queue_command("r1", "rotate_credentials");
  ASSERT_TRUE(paired_board(fake_.origin()).save(path_));
  start(paired_board(fake_.origin()), path_);
  ASSERT_TRUE(run_until([&] { return !app_->remote().pending_rotation_ids().empty(); }));

  // REMOVE REMOTE CONNECTION, then SAVE & APPLY, while the service is still answering.
  config::AppConfig removed = app_->config();
  removed.remote_management.enabled = false;
  removed.remote_management.board_id.clear();
  removed.remote_management.board_token.clear();
  removed.remote_management.applied_revision = 0;
  ASSERT_TRUE(removed.save(path_));
  app_->adopt(removed, ConfigSource{ConfigSource::Kind::hot_reload});

  test::LogCapture log;
  ASSERT_TRUE(run_until([&] { return app_->remote().pending_rotation_ids().empty(); }));
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(app_->config(), removed);
  EXPECT_EQ(load(path_), removed);
  EXPECT_TRUE(app_->remote().pending_results().empty());
  const std::string text = log.text();
  EXPECT_NE(text.find(" WARN replacement credential dropped: the remote connection changed while it was obtained "
                      "command_id=r1\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find(kFresh), std::string::npos) << text;
}

TEST_F(RemoteAtTheBoard, WithoutAWindowAScreenshotFailsInsteadOfHoldingARestart) {
  start(paired_board(fake_.origin()), path_);
  fake_.queue_command("s1", "capture_screenshot");
  fake_.queue_command("x1", "restart_app");
  test::LogCapture log;
  ASSERT_TRUE(run_until([&] { return app_->exit_status().has_value(); }));
  EXPECT_EQ(app_->exit_status(), 75);
  EXPECT_EQ(*result_of("s1"), (json{{"id", "s1"}, {"result", "screenshot pixel data is invalid"}, {"success", false}}));
  EXPECT_TRUE(result_of("x1"));
  EXPECT_NE(log.text().find(" INFO remote restart acknowledged; exiting for service relaunch\n"), std::string::npos)
      << log.text();
}

TEST(AppWindow, AScreenshotCommandUploadsThePictureOfTheWindow) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  test::FakeCompanion fake;
  fake.add_token(remote::kToken, "board-1");
  test::ScopedEnv trust("SSL_CERT_FILE", fake.ca_file().c_str());
  test::TempFolder dir;
  auto opened = gui::GlWindow::open({"kavlon screenshot", 1280, 720, false, false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  gui::GlWindow& w = **opened;
  AppHooks hooks;
  attach_board(hooks, w.context());
  hooks.capture_window = [&w](std::string tag) { w.request_capture(std::move(tag)); };
  config::AppConfig c = paired_board(fake.origin());
  c.sample_mode = true;
  KavlonApp app(c, dir / "config.toml", std::move(hooks));
  fake.queue_command("s1", "capture_screenshot");

  const auto has_result = [&] { return !fake.command_results().empty(); };
  for (int f = 0; f < 3000 && !has_result(); ++f) {
    std::vector<gui::InputEvent> events = w.poll_events();
    FrameInput in;
    in.captures = take_window_captures(events);
    w.begin_frame();
    app.update(in);
    w.end_frame();
    app.end_frame();
    std::this_thread::sleep_for(milliseconds(5));
  }
  ASSERT_TRUE(has_result());
  // One more frame, kept in the back buffer to be read.
  w.poll_events();
  w.begin_frame();
  app.update({});
  w.end_frame(false);
  const gui::Pixels shown = w.read_pixels();
  EXPECT_EQ(fake.command_results()[0],
            (json{{"id", "s1"}, {"result", "Screenshot uploaded: shot-1"}, {"success", true}}));
  const auto shots = fake.screenshots();
  ASSERT_EQ(shots.size(), 1u);
  test::write_file(fs::path(KAVLON_BINARY_DIR) / "remote_screenshot.png", shots[0]);  // to look at
  auto png = image::color_image_from_bytes(std::vector<std::uint8_t>(shots[0].begin(), shots[0].end()));
  ASSERT_TRUE(png) << png.error();
  ASSERT_EQ(png->width, static_cast<std::uint32_t>(shown.width));
  ASSERT_EQ(png->height, static_cast<std::uint32_t>(shown.height));
  // The board as painted a few frames earlier: opaque, many colours, and mostly the same
  // pixels as the last frame (the clock and the ticker move on).
  std::set<std::uint32_t> colours;
  std::size_t same = 0;
  const std::size_t pixels = png->pixels.size() / 4;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = &png->pixels[i * 4];
    EXPECT_EQ(p[3], 255) << i;
    if (p[3] != 255) break;
    colours.insert(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
    same += std::equal(p, p + 3, &shown.rgba[i * 4]);
  }
  EXPECT_GT(colours.size(), 8u);
  EXPECT_GT(same, pixels * 8 / 10);
}

}  // namespace
}  // namespace kavlon::app
