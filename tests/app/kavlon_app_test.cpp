#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "app/kavlon_app.h"
#include "base/base64.h"
#include "image_fixtures.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

struct Calls {
  int provider_created = 0;
  int get = 0;
  int textures_loaded = 0;
  int looks_installed = 0;
  int boards_painted = 0;
  int beeps = 0;
  std::vector<data::UtcInstant> asked;
  std::vector<std::string> tickers;
  std::vector<std::string> posts;
};

class FakeProvider : public data::DataProvider {
 public:
  explicit FakeProvider(Calls* c, std::optional<seconds> countdown) : calls_(c), countdown_(countdown) {}
  data::DisplayData get(data::UtcInstant now, std::string ticker) override {
    ++calls_->get;
    calls_->asked.push_back(now);
    calls_->tickers.push_back(ticker);
    data::DisplayData d;
    d.sof_zman_shema_countdown = countdown_;
    d.gregorian_date = std::to_string(floor<days>(now).time_since_epoch().count());
    return d;
  }

 private:
  Calls* calls_;
  std::optional<seconds> countdown_;
};

struct CountingTone : alarm::ToneOutput {
  int* n;
  explicit CountingTone(int* c) : n(c) {}
  void play_beep() override { ++*n; }
};

AppHooks fake_hooks(Calls& c, std::optional<seconds> countdown = std::nullopt) {
  AppHooks h;
  h.make_provider = [&c, countdown](const config::AppConfig&, const fs::path&) {
    ++c.provider_created;
    return std::make_unique<FakeProvider>(&c, countdown);
  };
  h.images.upload = [&c](const image::RgbaImage& picture, gui::TextureFilter) {
    ++c.textures_loaded;
    return gui::Texture(picture.width, picture.height);
  };
  h.install_fonts_and_style = [&c](const config::AppConfig&) { ++c.looks_installed; };
  h.render_board = [&c](const BoardFrame&) {
    ++c.boards_painted;
    return ui::LivePanelRequests{};
  };
  h.post_impression = [&c](std::string url, std::string body) { c.posts.push_back(url + " " + body); };
  h.open_tone_output = [&c]() { return std::make_unique<CountingTone>(&c.beeps); };
  return h;
}

std::string png_data_uri() {
  const auto png = test::make_png(4, 3, 10, 20, 30);
  return "data:image/png;base64," + base64_encode(std::string(png.begin(), png.end()));
}

// Lets the picture loads started so far finish and reach their slots.
void settle(KavlonApp& app) {
  for (auto until = steady_clock::now() + seconds(20); app.images_loading() > 0 && steady_clock::now() < until;) {
    app.end_frame();
    std::this_thread::sleep_for(milliseconds(1));
  }
  ASSERT_EQ(app.images_loading(), 0u);
}

const data::UtcInstant kNoon{sys_days(year{2026} / 12 / 17) + hours(17)};

FrameInput frame(data::UtcInstant now, steady_clock::time_point steady = steady_clock::now()) {
  FrameInput in;
  in.now_utc = now;
  in.now_steady = steady;
  return in;
}

// Frames at `steady` until the configuration file's job is done: loads and saves run on a
// worker and are taken on in the frame their outcome arrives.
void frames_until_settled(KavlonApp& app, data::UtcInstant now, steady_clock::time_point steady) {
  app.update(frame(now, steady));
  for (int i = 0; i < 5000 && app.config_file_busy(); ++i) {
    std::this_thread::sleep_for(milliseconds(1));
    app.update(frame(now, steady));
  }
  ASSERT_FALSE(app.config_file_busy());
}

// Taking a configuration on copies it to the data provider and the Owner Center: the imported
// payment pictures go along shared, never copied (megabytes each).
TEST(KavlonApp, TheImportedPicturesAreSharedByEveryCopyOfTheConfiguration) {
  Calls c;
  config::AppConfig cfg;
  cfg.ticker_text = "hello";
  cfg.payments.zelle.qr_image_data = png_data_uri();
  cfg.payments.custom.qr_image_data = png_data_uri();
  AppHooks hooks = fake_hooks(c);
  std::vector<config::AppConfig> given;
  hooks.make_provider = [&given, &c](const config::AppConfig& config, const fs::path&) {
    given.push_back(config);
    return std::make_unique<FakeProvider>(&c, std::nullopt);
  };
  KavlonApp app(cfg, "/nonexistent/config.toml", std::move(hooks));
  app.adopt(cfg, ConfigSource{ConfigSource::Kind::hot_reload});
  ASSERT_EQ(given.size(), 2u);
  const auto shares = [&](const config::AppConfig& a, const config::AppConfig& b) {
    return a.payments.zelle.qr_image_data->shares_with(*b.payments.zelle.qr_image_data) &&
           a.payments.custom.qr_image_data->shares_with(*b.payments.custom.qr_image_data);
  };
  for (const config::AppConfig& g : given) EXPECT_TRUE(shares(g, cfg));
  EXPECT_TRUE(shares(app.config(), cfg));
  EXPECT_TRUE(shares(app.owner_center().working_config, cfg));
  EXPECT_TRUE(shares(app.owner_center().baseline, cfg));
  EXPECT_EQ(app.config(), cfg);
}

TEST(KavlonApp, DisplayDataOncePerEffectiveSecond) {
  Calls c;
  config::AppConfig cfg;
  cfg.ticker_text = "hello";
  cfg.branding.background_image = png_data_uri();
  KavlonApp app(cfg, "/nonexistent/config.toml", fake_hooks(c));
  settle(app);
  EXPECT_EQ(c.provider_created, 1);
  EXPECT_EQ(c.textures_loaded, 1);
  EXPECT_EQ(c.looks_installed, 1);
  app.update(frame(kNoon));
  app.update(frame(kNoon + milliseconds(300)));
  app.update(frame(kNoon + milliseconds(999)));
  EXPECT_EQ(c.get, 1);
  app.update(frame(kNoon + milliseconds(1000)));
  EXPECT_EQ(c.get, 2);
  EXPECT_EQ(c.boards_painted, 4);
  EXPECT_EQ(c.tickers.front(), "hello");

  // Taking a configuration on drops the cache even when it is the same and the second too; its
  // unchanged picture is not read again.
  app.adopt(cfg, ConfigSource{ConfigSource::Kind::hot_reload});
  settle(app);
  EXPECT_EQ(c.provider_created, 2);
  EXPECT_EQ(c.textures_loaded, 1);
  EXPECT_EQ(c.looks_installed, 2);
  app.update(frame(kNoon + milliseconds(1000)));
  EXPECT_EQ(c.get, 3);
  // "Refresh data sources" reads everything again, the pictures too.
  app.adopt(cfg, ConfigSource{ConfigSource::Kind::refresh});
  settle(app);
  EXPECT_EQ(c.provider_created, 3);
  EXPECT_EQ(c.textures_loaded, 2);
  app.update(frame(kNoon + milliseconds(1000)));
  EXPECT_EQ(c.get, 4);
}

// The board redraws at least every 50 ms (the clock's seconds and the ticker move on); only the
// live panel may ask sooner.
TEST(KavlonApp, TheNextFrameIsDueWithin50Milliseconds) {
  Calls c;
  KavlonApp app(config::AppConfig{}, "/nonexistent/config.toml", fake_hooks(c));
  app.update(frame(kNoon));
  EXPECT_EQ(app.next_frame_within(), milliseconds(50));
}

TEST(KavlonApp, PageKeysMoveTheTestDayAndHomeResets) {
  Calls c;
  KavlonApp app(config::AppConfig{}, "/nonexistent/config.toml", fake_hooks(c));
  auto in = frame(kNoon);
  in.page_up = 2;
  app.update(in);
  EXPECT_EQ(app.day_offset(), 2);
  in = frame(kNoon + seconds(1));
  app.update(in);
  EXPECT_EQ(c.asked.back(), kNoon + seconds(1) + days(2));
  in.page_up = 0;
  in.page_down = 3;
  app.update(in);
  EXPECT_EQ(app.day_offset(), -1);
  in.page_down = 0;
  in.home = true;
  app.update(in);
  EXPECT_EQ(app.day_offset(), 0);
}

TEST(KavlonApp, AlarmFollowsTheCountdownOfTheData) {
  Calls c;
  config::AppConfig cfg;
  cfg.alerts.sof_zman_ksh_sound_seconds = 2;
  KavlonApp app(cfg, "/nonexistent/config.toml", fake_hooks(c, seconds(120)));
  for (int i = 0; i < 5; ++i) app.update(frame(kNoon + milliseconds(200 * i)));
  EXPECT_EQ(c.beeps, 1);
}

TEST(KavlonApp, ImpressionsPerRotationSlot) {
  Calls c;
  config::AppConfig cfg;
  cfg.payments.enabled = cfg.payments.gateway_enabled = cfg.payments.track_impressions = true;
  cfg.payments.gateway_base_url = "https://gw.example.org";
  cfg.payments.rotation_seconds = 10;
  // Only Cash App has a picture, so it is the one method shown.
  cfg.payments.zelle.enabled = false;
  cfg.payments.cash_app.qr_image_data = png_data_uri();
  KavlonApp app(cfg, "/nonexistent/config.toml", fake_hooks(c));
  settle(app);
  const std::string post =
      "https://gw.example.org/api/payments/impression "
      R"({"board_id":"main","campaign_id":"general","provider":"cash_app","source":"board_panel","app_version":"0.7.2"})";
  for (double t : {0.0, 5.0, 9.9, 10.0, 19.0, 25.0}) {
    auto in = frame(kNoon);
    in.toolkit_time_s = t;
    app.update(in);
  }
  // Slots 0, 1 and 2: one post each, the same method shown again counts.
  EXPECT_EQ(c.posts, (std::vector<std::string>{post, post, post}));
  EXPECT_EQ(app.last_impression_key(), "main:general:cash_app:2");

  // Tracking off: nothing sent and the key forgotten, so turning it on reports again.
  auto off = cfg;
  off.payments.track_impressions = false;
  app.adopt(off, ConfigSource{ConfigSource::Kind::hot_reload});
  settle(app);
  auto in = frame(kNoon);
  in.toolkit_time_s = 26;
  app.update(in);
  EXPECT_FALSE(app.last_impression_key());
  app.adopt(cfg, ConfigSource{ConfigSource::Kind::hot_reload});
  settle(app);
  app.update(in);
  EXPECT_EQ(c.posts.size(), 4u);

  // No picture for any method: nothing shown, nothing reported.
  auto without = cfg;
  without.payments.cash_app.qr_image_data.reset();
  without.payments.cash_app.qr_image.clear();
  app.adopt(without, ConfigSource{ConfigSource::Kind::hot_reload});
  settle(app);
  in.toolkit_time_s = 40;
  app.update(in);
  EXPECT_EQ(c.posts.size(), 4u);
  EXPECT_FALSE(app.last_impression_key());
}

TEST(KavlonApp, HotReloadFollowsTheFileAndSurvivesABrokenOne) {
  test::TempFolder dir;
  const fs::path path = dir / "config.toml";
  // Onboarding done: the guided setup would hold the hot reload off.
  test::write_file(path, "onboarding_completed = true\nticker_text = \"one\"\n");
  auto first = config::AppConfig::load_or_default(path);
  ASSERT_TRUE(first.ok()) << first.error();
  Calls c;
  KavlonApp app(*first, path, fake_hooks(c));
  auto t0 = steady_clock::now();
  app.update(frame(kNoon, t0));
  EXPECT_EQ(c.tickers.back(), "one");

  test::write_file(path, "onboarding_completed = true\nticker_text = \"two\"\n");
  fs::last_write_time(path, fs::last_write_time(path) + seconds(5));
  app.update(frame(kNoon, t0 + milliseconds(500)));  // too early to look
  EXPECT_EQ(app.config().ticker_text, "one");
  frames_until_settled(app, kNoon, t0 + milliseconds(800));
  EXPECT_EQ(app.config().ticker_text, "two");
  EXPECT_EQ(c.tickers.back(), "two");  // rebuilt data in the frame it arrived
  EXPECT_EQ(c.provider_created, 2);

  // Broken, and its last-good copy gone too: one warning, the running configuration stays,
  // no retry until the file changes again.
  fs::remove(dir / "config.toml.last-good");
  test::write_file(path, "ticker_text = [\n");
  fs::last_write_time(path, fs::last_write_time(path) + seconds(10));
  test::LogCapture log;
  frames_until_settled(app, kNoon, t0 + milliseconds(1600));
  frames_until_settled(app, kNoon, t0 + milliseconds(2400));
  frames_until_settled(app, kNoon, t0 + milliseconds(3200));
  const auto text = log.text();
  EXPECT_EQ(app.config().ticker_text, "two");
  std::size_t warnings = 0;
  for (auto at = text.find("WARN config hot-reload failed: "); at != std::string::npos;
       at = text.find("WARN config hot-reload failed: ", at + 1)) {
    ++warnings;
  }
  EXPECT_EQ(warnings, 1u) << text;
}

// A broken edit with no last-good copy to fall back on: the warning carries the whole reason
// on its one line, the messages joined by "; ".
TEST(KavlonApp, HotReloadWarningCarriesTheWholeReasonOnOneLine) {
  test::TempFolder dir;
  const fs::path path = dir / "config.toml";
  // Onboarding done: the guided setup would hold the hot reload off.
  test::write_file(path, "onboarding_completed = true\nticker_text = \"one\"\n");
  auto first = config::AppConfig::load_or_default(path);
  ASSERT_TRUE(first.ok()) << first.error();
  Calls c;
  KavlonApp app(*first, path, fake_hooks(c));
  const auto t0 = steady_clock::now();
  app.update(frame(kNoon, t0));
  fs::remove(dir / "config.toml.last-good");
  test::write_file(path, "[location]\nlatitude = 100.0\nlongitude = 200.0\n");
  fs::last_write_time(path, fs::last_write_time(path) + seconds(5));
  test::LogCapture log;
  frames_until_settled(app, kNoon, t0 + milliseconds(800));
  const std::string text = log.text();
  const std::string expected =
      "WARN config hot-reload failed: configuration validation failed: Latitude must be between -90 and 90.; "
      "Longitude must be between -180 and 180.\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_EQ(app.config().ticker_text, "one");
}

}  // namespace
}  // namespace kavlon::app
