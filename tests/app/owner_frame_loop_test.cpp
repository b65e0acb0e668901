// The frame loop's steps around the owner: the display controls over the board, the Owner
// Center opened, closed and saved, and the hot reload held off while it is open. Headless
// frames, driven as an owner would.

#include <gtest/gtest.h>

#include <functional>
#include <thread>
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
      return std::exchange(refresh_asked, false);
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
  // Frames, a millisecond of real time apart for the workers, until `done` holds (at most a
  // few seconds): a save or a load arrives a frame or more after it was asked for.
  bool until(const std::function<bool()>& done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
      std::this_thread::sleep_for(milliseconds(1));
      driver->step();
    }
    return done();
  }
  bool shows(std::string_view control) const { return driver->find_if_any(control) != nullptr; }
  // True when some text painted in the last frame reads exactly `text` (a badge, a status line).
  bool paints(std::string_view text) const { return !driver->record().find_text(text).empty(); }

  int providers = 0;
  int gets = 0;  // display data built, once per second of the clock
  int status_frames = 0;
  bool refresh_asked = false;  // the status window's "Refresh data sources", for one frame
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

// MENU tapped twice in a hurry unfolds the controls; STATUS, unfolded under the finger, waits
// for a tap of its own.
TEST(DisplayControls, ATapLandingTwiceOnMenuDoesNotPressWhatUnfoldedUnderIt) {
  OwnerAtTheBoard board(done_config(), "/nonexistent/config.toml");
  const gui::Rect menu = board.driver->find("MENU").rect;
  board.driver->tap_twice("MENU", 0.2f);
  const gui::WidgetItem& status = board.driver->find("STATUS");
  EXPECT_TRUE(status.rect.intersected(menu).width() > 0) << "STATUS lies where MENU was";
  EXPECT_FALSE(board.app->status_window_open());
  board.driver->tap("STATUS");
  EXPECT_TRUE(board.app->status_window_open());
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
  ASSERT_TRUE(board.until([&] { return !board.app->owner_center_open(); }));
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
  board.press_f1();  // closed: the change is taken, and the state follows it
  board.now += seconds(1);
  ASSERT_TRUE(board.until([&] { return board.app->config().ticker_text == "two"; }));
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
  fresh->timezone = "America/New_York";  // fits the default place, whatever this computer's zone
  OwnerAtTheBoard board(*fresh, path);
  ASSERT_TRUE(board.app->owner_center().onboarding);
  EXPECT_FALSE(board.shows("MENU"));  // the setup is over the board, not its controls
  board.driver->click("BEGIN SETUP");
  for (int i = 0; i < 3; ++i) board.driver->click("NEXT");
  test::LogCapture log;
  board.driver->click("FINISH & START DISPLAY");
  ASSERT_TRUE(board.until([&] { return !board.app->owner_center_open(); }));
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

TEST(DisplayControls, RefreshDataSourcesRebuildsTheRuntime) {
  OwnerAtTheBoard board(done_config(), "/nonexistent/config.toml");
  board.driver->click("MENU");
  board.driver->click("STATUS");
  board.driver->step();
  const int providers = board.providers;
  const int gets = board.gets;
  board.refresh_asked = true;
  board.driver->step(2);
  EXPECT_EQ(board.providers, providers + 1);
  EXPECT_EQ(board.gets, gets + 1) << "the next frame builds its data afresh";
}

// Any way to close the Owner Center or the guided setup other than CLOSE WITHOUT SAVING keeps
// the owner's edit for the next opening, whichever way it opens again.
TEST(OwnerCenterInTheFrameLoop, EveryCloseButDiscardingKeepsTheOwnersEdit) {
  enum class Close { escape, f1, set_up_later, without_saving };
  enum class Reopen { f1, settings };
  struct Case {
    const char* name;
    Close close;
    Reopen reopen;
    bool kept;
  };
  const Case cases[] = {
      {"Escape, then F1", Close::escape, Reopen::f1, true},
      {"F1, then SETTINGS", Close::f1, Reopen::settings, true},
      {"SET UP LATER, then SETTINGS", Close::set_up_later, Reopen::settings, true},
      {"CLOSE WITHOUT SAVING, then F1", Close::without_saving, Reopen::f1, false},
  };
  for (const Case& c : cases) {
    test::TempFolder dir;
    config::AppConfig start = done_config();
    start.onboarding_completed = c.close != Close::set_up_later;
    OwnerAtTheBoard board(start, dir / "config.toml");
    if (c.close == Close::set_up_later) {
      board.driver->click("BEGIN SETUP");  // the Location step
    } else {
      board.press_f1();
      board.driver->click("Location");
    }
    board.driver->click("Use Israel calendar rules");
    ASSERT_TRUE(board.app->owner_center().working_config.location.israel) << c.name;

    switch (c.close) {
      case Close::escape: board.frame({.escape = true, .interaction = true}); break;
      case Close::f1: board.press_f1(); break;
      case Close::set_up_later: board.driver->click("SET UP LATER"); break;
      case Close::without_saving: board.driver->click("CLOSE WITHOUT SAVING"); break;
    }
    ASSERT_FALSE(board.app->owner_center_open()) << c.name;
    board.now += seconds(2);  // the hot reload finds nothing to take on
    board.driver->step(3);

    if (c.reopen == Reopen::f1) {
      board.press_f1();
    } else {
      board.frame({.interaction = true});
      board.driver->click("MENU");
      board.driver->click("SETTINGS");
    }
    board.driver->step(2);
    ASSERT_TRUE(board.app->owner_center_open()) << c.name;
    EXPECT_TRUE(board.shows("SAVE & APPLY")) << c.name << ": the Owner Center, not the guided setup";
    EXPECT_EQ(board.app->owner_center().working_config.location.israel, c.kept) << c.name;
    EXPECT_EQ(board.paints("UNSAVED"), c.kept) << c.name;
    if (c.close != Close::set_up_later) {
      EXPECT_EQ(board.app->owner_center().page, c.kept ? static_cast<int>(owner::OwnerPageId::location) : 0) << c.name;
    }
    EXPECT_FALSE(board.app->config().location.israel) << c.name << ": nothing applied";
  }
}

TEST(OwnerCenterInTheFrameLoop, ABoardWithoutAConfigurationFileIsNotSavedYet) {
  test::TempFolder dir;
  OwnerAtTheBoard board(config::AppConfig{}, dir / "config.toml");  // the defaults: no file
  ASSERT_TRUE(board.app->owner_center().onboarding);
  board.driver->click("SET UP LATER");
  board.frame({.interaction = true});
  board.driver->click("MENU");
  board.driver->click("SETTINGS");
  board.driver->step(2);
  EXPECT_TRUE(board.paints("NOT SAVED YET"));
  EXPECT_FALSE(board.paints("SAVED"));
  board.driver->click("SAVE & APPLY");
  ASSERT_TRUE(board.until([&] { return !board.app->owner_center_open(); }));
  board.press_f1();
  board.driver->step(2);
  EXPECT_TRUE(board.paints("SAVED"));
}

// A passer-by's test day (or a test time) goes back to today once nobody has touched the board
// for a quarter of an hour; a touch in between starts the quarter again.
TEST(TestDay, ReturnsToTodayAfterFifteenQuietMinutes) {
  OwnerAtTheBoard board(done_config(), "/nonexistent/config.toml");
  board.frame({.page_up = 2, .interaction = true});
  board.press_f1();
  board.driver->click("Advanced");
  board.driver->click("Testing (not saved)");
  board.driver->click("Now");
  ASSERT_TRUE(board.app->time_override());
  const auto touched = board.now;
  board.press_f1();  // the last touch

  board.now = touched + minutes(10);
  board.frame({.interaction = true});
  const auto touched_again = board.now - milliseconds(20);
  board.now = touched_again + minutes(15) - milliseconds(1);
  board.driver->step();
  EXPECT_EQ(board.app->day_offset(), 2);
  EXPECT_TRUE(board.app->time_override());

  test::LogCapture log;
  board.now = touched_again + minutes(15);
  board.driver->step();
  EXPECT_EQ(board.app->day_offset(), 0);
  EXPECT_FALSE(board.app->time_override());
  EXPECT_NE(log.text().find(" INFO test day and time returned to today after 15 minutes without interaction days=2\n"),
            std::string::npos)
      << log.text();
}

}  // namespace
}  // namespace kavlon::app
