// The owner's screens with a keyboard alone, through the frame loop: the guided setup from a
// missing file to its end, every Owner Center page and a saved change, Escape closing whatever
// is in front, the System Status window included, and the test-day keys left to whatever takes
// them. Keys go both to the toolkit (as the window's feed would) and to the frame loop's own
// reading (read_input, and read_board_keys for what the toolkit left).

#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include "app/kavlon_app.h"
#include "app/owner_center/config_ui.h"
#include "app/read_input.h"
#include "app/run.h"
#include "gui/driver.h"
#include "gui/headless.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

class EmptyProvider : public data::DataProvider {
 public:
  data::DisplayData get(data::UtcInstant, std::string ticker) override {
    data::DisplayData d;
    d.ticker = std::move(ticker);
    return d;
  }
};

// The board at 1280 x 720 with a keyboard and nothing else.
class KeyboardAtTheBoard {
 public:
  KeyboardAtTheBoard(config::AppConfig config, fs::path path) {
    AppHooks hooks;
    hooks.gui = &headless_.context();
    hooks.make_provider = [](const config::AppConfig&, const fs::path&) { return std::make_unique<EmptyProvider>(); };
    hooks.draw_status_window = draw_status_window;
    app.emplace(std::move(config), std::move(path), std::move(hooks));
    driver.emplace(headless_, [this](gui::Context& ctx) {
      FrameInput in = std::exchange(next_, FrameInput{});
      read_board_keys(ctx.keys_left(), in);
      in.now_steady = now_;
      in.now_utc = data::UtcInstant{sys_days(year{2026} / 12 / 17) + hours(17)};
      app->update(in);
      app->end_frame();
      now_ += milliseconds(20);
    });
  }

  // A key pressed and released, as the window would report it to both readers.
  void press(gui::Key key, gui::Modifiers modifiers = {}) {
    gui::InputEvent e;
    e.kind = gui::InputEvent::Kind::key_down;
    e.key = key;
    e.ctrl = modifiers.ctrl;
    bool quit = false;
    read_input({e}, next_, quit);
    driver->press(key, modifiers);
  }
  // Frames until the configuration file's job is done (saves run on a worker).
  void settle() {
    driver->step();
    for (int i = 0; i < 5000 && app->config_file_busy(); ++i) {
      std::this_thread::sleep_for(milliseconds(1));
      driver->step();
    }
    ASSERT_FALSE(app->config_file_busy());
  }
  // Tab until the control named `name` has the focus; false when it never comes.
  bool tab_to(std::string_view name, int most = 80) {
    for (int i = 0; i < most; ++i) {
      for (const gui::WidgetItem* w : driver->record().find_widgets(name)) {
        if (w->focused) return true;
      }
      press(gui::Key::tab);
    }
    return false;
  }

  std::optional<KavlonApp> app;
  std::optional<gui::Driver> driver;

 private:
  gui::Headless headless_{{1280, 720}};
  FrameInput next_;
  steady_clock::time_point now_ = steady_clock::now();
};

config::AppConfig done_config() {
  config::AppConfig c;
  c.onboarding_completed = true;
  c.timezone = "America/New_York";
  return c;
}

TEST(KeyboardOnly, TheGuidedSetupFromAMissingFileToTheBoard) {
  test::TempFolder dir;
  const fs::path path = dir / "config.toml";
  auto fresh = config::AppConfig::load_or_default(path);  // no file yet
  ASSERT_TRUE(fresh.ok());
  KeyboardAtTheBoard board(*fresh, path);
  ASSERT_TRUE(board.app->owner_center().onboarding);
  ASSERT_TRUE(board.tab_to("BEGIN SETUP"));
  board.press(gui::Key::enter);
  for (int step = 1; step <= 3; ++step) {
    EXPECT_EQ(board.app->owner_center().onboarding_step, step);
    if (step == 1) {
      // The zone of the default place, whatever this computer's: the setup does not finish
      // while the zone does not fit the place.
      ASSERT_TRUE(board.tab_to("##timezone"));
      board.driver->press(gui::Key::a, {.ctrl = true});
      board.driver->type("America/New_York");
    }
    ASSERT_TRUE(board.tab_to("NEXT")) << step;
    board.press(step == 2 ? gui::Key::space : gui::Key::enter);
  }
  ASSERT_TRUE(board.tab_to("FINISH & START DISPLAY"));
  board.press(gui::Key::enter);
  board.settle();
  EXPECT_FALSE(board.app->owner_center_open());
  EXPECT_TRUE(board.app->config().onboarding_completed);
  auto saved = config::AppConfig::load_or_default(path);
  ASSERT_TRUE(saved.ok());
  EXPECT_TRUE(saved->onboarding_completed);
}

TEST(KeyboardOnly, EveryOwnerCenterPageAndASavedChange) {
  test::TempFolder dir;
  const fs::path path = dir / "config.toml";
  KeyboardAtTheBoard board(done_config(), path);
  board.press(gui::Key::f1);
  ASSERT_TRUE(board.app->owner_center_open());
  const char* pages[] = {"Tefillos", "Shiurim", "Weekly content", "Donations", "Appearance", "Location", "Remote",
                         "Advanced", "Home"};
  for (int i = 0; i < 9; ++i) {
    ASSERT_TRUE(board.tab_to(pages[i])) << pages[i];
    board.press(gui::Key::enter);
    EXPECT_EQ(board.app->owner_center().page, (i + 1) % 9) << pages[i];
  }
  ASSERT_TRUE(board.tab_to("Location"));
  board.press(gui::Key::space);
  // Reached by Tab, the field takes typing at once.
  ASSERT_TRUE(board.tab_to("##location_name"));
  board.driver->press(gui::Key::a, {.ctrl = true});
  board.driver->type("Crown Heights");
  ASSERT_TRUE(board.tab_to("SAVE & APPLY"));
  board.press(gui::Key::enter);
  board.settle();
  EXPECT_FALSE(board.app->owner_center_open());
  EXPECT_EQ(board.app->config().location.name, "Crown Heights");
  auto saved = config::AppConfig::load_or_default(path);
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved->location.name, "Crown Heights");
}

TEST(KeyboardOnly, EscapeClosesAnOpenListThenTheWindowInFrontTheStatusWindowIncluded) {
  KeyboardAtTheBoard board(done_config(), "/nonexistent/config.toml");
  // The display controls take the keyboard too: Tab reaches MENU, then STATUS.
  ASSERT_TRUE(board.tab_to("MENU"));
  board.press(gui::Key::enter);
  ASSERT_TRUE(board.tab_to("status"));
  board.press(gui::Key::enter);
  ASSERT_TRUE(board.app->status_window_open());
  board.press(gui::Key::escape);
  EXPECT_FALSE(board.app->status_window_open());

  // Both open, the Owner Center in front: it goes first, an open list before it.
  ASSERT_TRUE(board.tab_to("status"));
  board.press(gui::Key::enter);
  ASSERT_TRUE(board.app->status_window_open());
  board.press(gui::Key::f1);
  board.app->owner_center().page = static_cast<int>(owner::OwnerPageId::appearance);
  board.driver->step();
  ASSERT_TRUE(board.tab_to("##language"));
  board.press(gui::Key::enter);
  ASSERT_NE(board.driver->find_if_any("English"), nullptr);
  board.press(gui::Key::escape);
  EXPECT_EQ(board.driver->find_if_any("English"), nullptr);
  EXPECT_TRUE(board.app->owner_center_open());
  board.press(gui::Key::escape);
  EXPECT_FALSE(board.app->owner_center_open());
  EXPECT_TRUE(board.app->status_window_open());
  // The status window in front of the Owner Center: it goes first.
  board.press(gui::Key::f1);
  board.driver->click("Refresh data sources");
  board.press(gui::Key::escape);
  EXPECT_FALSE(board.app->status_window_open());
  EXPECT_TRUE(board.app->owner_center_open());
}

TEST(KeyboardOnly, TheTestDayKeysGoToAnOpenListOrTheFieldBeingEditedNotToTheBoard) {
  KeyboardAtTheBoard board(done_config(), "/nonexistent/config.toml");
  board.press(gui::Key::f1);
  board.app->owner_center().page = static_cast<int>(owner::OwnerPageId::appearance);
  board.driver->step();
  ASSERT_TRUE(board.tab_to("##language"));
  board.press(gui::Key::enter);
  ASSERT_NE(board.driver->find_if_any("English"), nullptr);
  for (gui::Key k : {gui::Key::page_down, gui::Key::page_up, gui::Key::home, gui::Key::page_down}) board.press(k);
  EXPECT_EQ(board.app->day_offset(), 0);
  board.press(gui::Key::escape);
  ASSERT_EQ(board.driver->find_if_any("English"), nullptr);
  ASSERT_TRUE(board.app->owner_center_open());
  // Nothing takes them now: they step the board's test day, the Owner Center open or not.
  board.press(gui::Key::page_down);
  EXPECT_EQ(board.app->day_offset(), -1);
  // Reached by Tab, a field takes typing at once: a one-line field takes Home (the cursor moves)
  // and leaves Page Up, which it has no use for; a text area takes Page Up and Page Down too.
  board.app->owner_center().page = static_cast<int>(owner::OwnerPageId::location);
  board.driver->step();
  ASSERT_TRUE(board.tab_to("##location_name"));
  board.press(gui::Key::home);
  EXPECT_EQ(board.app->day_offset(), -1);
  board.press(gui::Key::page_up);
  EXPECT_EQ(board.app->day_offset(), 0);
  board.driver->type("Shul of ");
  EXPECT_TRUE(board.app->owner_center().working_config.location.name.starts_with("Shul of ")) << "still typing";
  board.app->owner_center().page = static_cast<int>(owner::OwnerPageId::weekly_content);
  board.driver->step();
  ASSERT_TRUE(board.tab_to("##ticker_text"));
  for (gui::Key k : {gui::Key::page_up, gui::Key::page_down, gui::Key::home}) board.press(k);
  EXPECT_EQ(board.app->day_offset(), 0);
}

}  // namespace
}  // namespace kavlon::app
