// A first setup as a new owner does it, on a computer set to UTC, with the board's own data
// engine: the guided setup does not finish with the default place (New York) until a zone that
// fits it is chosen, and then the board's sunrise is New York's.

#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include "app/kavlon_app.h"
#include "data/config_provider.h"
#include "gui/driver.h"
#include "gui/headless.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

// 17 December 2026, 17:00 UTC: noon in New York.
const sys_seconds kNowUtc = sys_days(year{2026} / 12 / 17) + hours(17);

class BoardWithItsEngine {
 public:
  BoardWithItsEngine(config::AppConfig config, fs::path path) {
    AppHooks hooks;
    hooks.gui = &headless_.context();
    hooks.make_provider = [](const config::AppConfig& c, const fs::path& p) -> std::unique_ptr<data::DataProvider> {
      return data::ConfigProvider::create(c, p);
    };
    app.emplace(std::move(config), std::move(path), std::move(hooks));
    driver.emplace(headless_, [this](gui::Context&) {
      FrameInput in;
      in.now_steady = now;
      in.now_utc = data::UtcInstant{kNowUtc + duration_cast<seconds>(now - start_)};
      app->update(in);
      app->end_frame();
      now += milliseconds(20);
    });
  }

  // The local time of the board's sunrise row, when it shows one.
  std::optional<seconds> sunrise() const {
    if (!app->display_data()) return std::nullopt;
    for (const data::TimeLabel& z : app->display_data()->zmanim) {
      if (z.kind == data::RowKind::sunrise) return duration_cast<seconds>(z.at);
    }
    return std::nullopt;
  }

  steady_clock::time_point now = steady_clock::now();
  std::optional<KavlonApp> app;
  std::optional<gui::Driver> driver;

 private:
  gui::Headless headless_{{1280, 720}};
  steady_clock::time_point start_ = now;
};

TEST(FirstSetup, OnAUtcComputerTheSetupWaitsForAZoneThatFitsThePlace) {
  test::ScopedEnv utc("TZ", "UTC");
  test::TempFolder dir;
  const fs::path path = dir / "config.toml";
  auto fresh = config::AppConfig::load_or_default(path);  // an empty folder: the defaults
  ASSERT_TRUE(fresh.ok());
  BoardWithItsEngine board(*fresh, path);
  gui::Driver& owner = *board.driver;
  ASSERT_TRUE(board.app->owner_center().onboarding);

  owner.click("BEGIN SETUP");
  for (int i = 0; i < 3; ++i) owner.click("NEXT");
  EXPECT_FALSE(owner.find("FINISH & START DISPLAY").enabled);
  owner.click("FINISH & START DISPLAY");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(board.app->owner_center().open);

  // Back at the location, the zone chosen from the system's list.
  for (int i = 0; i < 3; ++i) owner.click("BACK");
  owner.click("##timezone");
  owner.type("new york");
  owner.choose("timezone_choice", "America/New_York \u2014 Eastern (most areas)");
  for (int i = 0; i < 3; ++i) owner.click("NEXT");
  ASSERT_TRUE(owner.find("FINISH & START DISPLAY").enabled);
  owner.click("FINISH & START DISPLAY");
  // The file is written on a worker and taken on in the frame its outcome arrives.
  for (int i = 0; i < 5000 && board.app->config_file_busy(); ++i) {
    std::this_thread::sleep_for(milliseconds(1));
    owner.step();
  }
  owner.step();
  EXPECT_FALSE(board.app->owner_center_open());
  EXPECT_EQ(board.app->config().timezone, "America/New_York");
  ASSERT_TRUE(fs::exists(path));

  owner.step(3);
  const auto sunrise = board.sunrise();
  ASSERT_TRUE(sunrise);
  // New York's sunrise on 17 December is at 7:16 EST; in UTC it would be 12:16.
  EXPECT_GT(*sunrise, hours(7) + minutes(10));
  EXPECT_LT(*sunrise, hours(7) + minutes(22));
}

// The misfit does not stop the board, but it is said at start-up and after each configuration
// taken on, here a reload of the file.
TEST(FirstSetup, AZoneThatDoesNotFitIsLoggedAtStartUpAndAfterAReload) {
  constexpr const char* kWarning =
      "WARN configuration warning: The time zone UTC does not fit the location 40.7128, -74.006: times would be "
      "wrong.";
  const auto count = [&](const std::string& log) {
    std::size_t n = 0;
    for (auto at = log.find(kWarning); at != std::string::npos; at = log.find(kWarning, at + 1)) ++n;
    return n;
  };
  test::TempFolder dir;
  const fs::path path = dir / "config.toml";
  test::write_file(path, "onboarding_completed = true\ntimezone = \"UTC\"\nticker_text = \"one\"\n");
  auto loaded = config::AppConfig::load_or_default(path);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  test::LogCapture log;
  std::optional<BoardWithItsEngine> board;
  board.emplace(*loaded, path);
  board->driver->step(2);

  test::write_file(path, "onboarding_completed = true\ntimezone = \"UTC\"\nticker_text = \"two\"\n");
  fs::last_write_time(path, fs::last_write_time(path) + seconds(5));
  for (int i = 0; i < 500 && board->app->config().ticker_text != "two"; ++i) {
    board->driver->step();
    std::this_thread::sleep_for(milliseconds(5));
  }
  EXPECT_EQ(board->app->config().ticker_text, "two");
  board.reset();
  EXPECT_EQ(count(log.text()), 2u) << log.text();
}

}  // namespace
}  // namespace kavlon::app
