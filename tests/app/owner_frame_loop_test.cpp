// The frame loop's steps around the owner: the display controls over the board, the Owner
// Center opened, closed and saved, and the hot reload held off while it is open. Headless
// frames, driven as an owner would.

#include <gtest/gtest.h>

#include <utility>

#include "app/kavlon_app.h"
#include "gui/driver.h"
#include "gui/headless.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

class CountingProvider : public data::DataProvider {
 public:
  explicit CountingProvider(int* gets) : gets_(gets) {}
  data::DisplayData get(data::UtcInstant, std::string ticker) override {
    ++*gets_;
    data::DisplayData d;
    d.ticker = std::move(ticker);
    return d;
  }

 private:
  int* gets_;
};

// The application over headless frames: each frame is one update, 20 ms after the last.
class OwnerAtTheBoard {
 public:
  OwnerAtTheBoard(config::AppConfig config, fs::path path) {
    AppHooks hooks;
    hooks.gui = &headless_.context();
    hooks.make_provider = [this](const config::AppConfig&, const fs::path&) {
      ++providers;
      return std::make_unique<CountingProvider>(&gets);
    };
    hooks.draw_status_window = [this](const config::AppConfig&, const data::DisplayData*, std::int32_t,
                                      std::optional<nanoseconds>, bool*) {
      ++status_frames;
      return false;
    };
    app.emplace(std::move(config), std::move(path), std::move(hooks));
    driver.emplace(headless_, [this](gui::Context&) {
      FrameInput in = std::exchange(next, FrameInput{});
      in.now_steady = now;
      in.now_utc = data::UtcInstant{sys_days(year{2026} / 12 / 17) + hours(17)} + (now - start_);
      app->update(in);
      app->end_frame();
      now += milliseconds(20);
    });
  }

  // Runs one frame with these keys or this input.
  void frame(FrameInput input) {
    next = std::move(input);
    driver->step();
  }
  void press_f1() { frame({.owner_center_toggle = true, .interaction = true}); }
  bool shows(std::string_view control) const { return driver->find_if_any(control) != nullptr; }

  int providers = 0;
  int gets = 0;  // display data built, once per second of the clock
  int status_frames = 0;
  steady_clock::time_point now = steady_clock::now();
  FrameInput next;
  std::optional<KavlonApp> app;
  std::optional<gui::Driver> driver;

 private:
  gui::Headless headless_{{1280, 720}};
  steady_clock::time_point start_ = now;
};

config::AppConfig done_config() {
  config::AppConfig c;
  c.onboarding_completed = true;
  c.timezone = "America/New_York";
  return c;
}

TEST(DisplayControls, StatusOpensTheSystemStatusWindow) {
  OwnerAtTheBoard board(done_config(), "/nonexistent/config.toml");
  EXPECT_TRUE(board.shows("MENU"));  // the first seconds after start
  EXPECT_FALSE(board.shows("STATUS"));
  board.driver->click("MENU");
  EXPECT_EQ(board.driver->find("STATUS").label, "STATUS");
  EXPECT_FALSE(board.app->status_window_open());
  board.driver->click("STATUS");
  EXPECT_TRUE(board.app->status_window_open());
  board.driver->step();
  EXPECT_GT(board.status_frames, 0);
  board.driver->click("STATUS");  // again: it stays open
  EXPECT_TRUE(board.app->status_window_open());
  board.driver->click("Collapse");
  EXPECT_TRUE(board.shows("MENU"));
}

TEST(DisplayControls, StatusCallsForAttentionWhenTheConfigurationHasIssues) {
  config::AppConfig c = done_config();
  c.timezone = "Mars/Olympus_Mons";
  OwnerAtTheBoard board(c, "/nonexistent/config.toml");
  board.driver->click("MENU");
  EXPECT_EQ(board.driver->find("status").label, "STATUS !");
  board.driver->click("status");
  EXPECT_TRUE(board.app->status_window_open());
}

TEST(DisplayControls, DayButtonsStepTheTestDayAndTodayResetsIt) {
  OwnerAtTheBoard board(done_config(), "/nonexistent/config.toml");
  board.driver->click("MENU");
  EXPECT_EQ(board.driver->find("today").label, "TODAY");
  board.driver->click("DAY >");
  board.driver->click("DAY >");
  EXPECT_EQ(board.app->day_offset(), 2);
  EXPECT_EQ(board.driver->find("today").label, "RESET");
  board.driver->click("< DAY");
  EXPECT_EQ(board.app->day_offset(), 1);
  board.driver->click("today");
  EXPECT_EQ(board.app->day_offset(), 0);
  EXPECT_FALSE(board.app->time_override());
}

TEST(DisplayControls, ShowForTenSecondsAfterInputAndFoldWhenHidden) {
  OwnerAtTheBoard board(done_config(), "/nonexistent/config.toml");
  board.driver->click("MENU");  // the clicks count as input only through FrameInput
  board.frame({.interaction = true});
  const auto touched = board.now - milliseconds(20);
  board.now = touched + milliseconds(9900);
  board.driver->step();
  EXPECT_TRUE(board.shows("SETTINGS"));
  board.now = touched + seconds(10);
  board.driver->step(2);
  EXPECT_FALSE(board.shows("SETTINGS"));
  EXPECT_FALSE(board.shows("MENU"));
  // Back on the next input, folded.
  board.frame({.interaction = true});
  board.driver->step();
  EXPECT_TRUE(board.shows("MENU"));
  EXPECT_FALSE(board.shows("SETTINGS"));
}

TEST(DisplayControls, SettingsOpensTheOwnerCenterWhichHidesThem) {
  OwnerAtTheBoard board(done_config(), "/nonexistent/config.toml");
  board.driver->click("MENU");
  board.driver->click("SETTINGS");
  EXPECT_TRUE(board.app->owner_center_open());
  board.driver->step(2);
  EXPECT_FALSE(board.shows("SETTINGS"));
  EXPECT_TRUE(board.shows("SAVE & APPLY"));
  // Closed within the ten seconds: the controls come back as they were.
  board.driver->click("CLOSE WITHOUT SAVING");
  board.driver->step();
  EXPECT_TRUE(board.shows("SETTINGS"));
}

TEST(OwnerCenterInTheFrameLoop, F1TogglesAndEscapeCloses) {
  OwnerAtTheBoard board(done_config(), "/nonexistent/config.toml");
  EXPECT_FALSE(board.app->owner_center_open());
  board.press_f1();
  board.driver->step();
  EXPECT_TRUE(board.app->owner_center_open());
  EXPECT_TRUE(board.shows("SAVE & APPLY"));
  board.press_f1();
  EXPECT_FALSE(board.app->owner_center_open());
  board.press_f1();
  board.frame({.escape = true, .interaction = true});
  board.driver->step();
  EXPECT_FALSE(board.app->owner_center_open());
  EXPECT_FALSE(board.shows("SAVE & APPLY"));
  // Page Up moves the test day whatever is open.
  board.press_f1();
  board.frame({.page_up = 1});
  EXPECT_EQ(board.app->day_offset(), 1);
}

TEST(OwnerCenterInTheFrameLoop, TheBoardRunsOnWhileAFileIsChosenAndNothingIsLeftOverItAfterwards) {
  test::TempFolder dir;
  test::write_file(dir / "assets/logo.png", "x");
  OwnerAtTheBoard board(done_config(), dir / "config.toml");
  board.press_f1();
  owner::pick_file_with_filter(board.app->owner_center(), "owner_logo", "Image", {"png"});
  board.driver->step(2);
  EXPECT_TRUE(board.shows("Cancel"));
  // Seconds pass with the picker open: the board's data moves on every second.
  const int gets_before = board.gets;
  for (int i = 0; i < 3; ++i) {
    board.now += seconds(1);
    board.driver->step();
  }
  EXPECT_EQ(board.gets, gets_before + 3);
  // Closed with F1 while choosing: the board's own controls take touches again.
  board.press_f1();
  board.driver->step(2);
  EXPECT_FALSE(board.shows("Cancel"));
  board.frame({.interaction = true});
  board.driver->click("MENU");
  EXPECT_TRUE(board.shows("SETTINGS"));
  board.driver->click("SETTINGS");
  EXPECT_TRUE(board.app->owner_center_open());
  EXPECT_FALSE(board.shows("Cancel"));
}

TEST(OwnerCenterInTheFrameLoop, SaveRebuildsOnceAndTheHotReloadLeavesTheSavedFileAlone) {
  test::TempFolder dir;
  const fs::path path = dir / "config.toml";
  test::write_file(path, "onboarding_completed = true\nticker_text = \"one\"\n");
  auto first = config::AppConfig::load_or_default(path);
  ASSERT_TRUE(first.ok());
  OwnerAtTheBoard board(*first, path);
  ASSERT_EQ(board.providers, 1);
  board.press_f1();
  board.driver->step();
  test::LogCapture log;
  board.driver->click("SAVE & APPLY");
  EXPECT_FALSE(board.app->owner_center_open());
  EXPECT_EQ(board.providers, 2);
  // Well past the reload interval: the file the save wrote is not loaded again.
  board.now += seconds(2);
  board.driver->step(3);
  EXPECT_EQ(board.providers, 2);
  EXPECT_EQ(log.text().find("config reloaded"), std::string::npos) << log.text();
}

TEST(OwnerCenterInTheFrameLoop, HotReloadWaitsForTheOwnerAndReopensTheGuidedSetup) {
  test::TempFolder dir;
  const fs::path path = dir / "config.toml";
  test::write_file(path, "onboarding_completed = true\nticker_text = \"one\"\n");
  auto first = config::AppConfig::load_or_default(path);
  ASSERT_TRUE(first.ok());
  OwnerAtTheBoard board(*first, path);
  board.press_f1();
  // Rewritten by another program, with onboarding to do again.
  test::write_file(path, "onboarding_completed = false\nticker_text = \"two\"\n");
  fs::last_write_time(path, fs::last_write_time(path) + seconds(5));
  board.now += seconds(2);
  board.driver->step(3);
  EXPECT_EQ(board.app->config().ticker_text, "one");
  board.press_f1();  // closed: the change is taken, and the state made afresh from it
  board.now += seconds(1);
  board.driver->step();
  EXPECT_EQ(board.app->config().ticker_text, "two");
  EXPECT_TRUE(board.app->owner_center().open);
  EXPECT_TRUE(board.app->owner_center().onboarding);
  board.driver->step(2);
  EXPECT_TRUE(board.driver->record().widgets.empty() || !board.shows("SAVE & APPLY"));
}

TEST(OwnerCenterInTheFrameLoop, FinishingTheGuidedSetupStartsTheBoardOnTheSavedFile) {
  test::TempFolder dir;
  const fs::path path = dir / "config.toml";
  auto fresh = config::AppConfig::load_or_default(path);  // no file yet
  ASSERT_TRUE(fresh.ok());
  OwnerAtTheBoard board(*fresh, path);
  ASSERT_TRUE(board.app->owner_center().onboarding);
  EXPECT_FALSE(board.shows("MENU"));  // the setup is over the board, not its controls
  board.driver->click("BEGIN SETUP");
  for (int i = 0; i < 3; ++i) board.driver->click("NEXT");
  test::LogCapture log;
  board.driver->click("FINISH & START DISPLAY");
  EXPECT_FALSE(board.app->owner_center_open());
  EXPECT_TRUE(board.app->config().onboarding_completed);
  EXPECT_EQ(board.providers, 2);
  // The file the setup wrote is not loaded again, and the next F1 opens the Owner Center.
  board.now += seconds(2);
  board.driver->step(3);
  EXPECT_EQ(board.providers, 2);
  EXPECT_EQ(log.text().find("config reloaded"), std::string::npos) << log.text();
  board.press_f1();
  board.driver->step();
  EXPECT_TRUE(board.shows("SAVE & APPLY"));
}

}  // namespace
}  // namespace kavlon::app
