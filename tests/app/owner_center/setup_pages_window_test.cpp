// The Shiurim and Appearance pages and every step of the guided setup in a real window at the
// board's two usual screen sizes, for a person to look at (owner_shiurim_*.png,
// owner_appearance_*.png, owner_setup_*.png in the build folder, from the top, halfway down
// and at the end where the area scrolls): every line inside its box, every glyph present.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "owner_window_shots.h"

namespace kavlon::owner {
namespace {

struct Shot {
  const char* name;
  std::function<void(ConfigUi&)> prepare;  // puts the state where the shot is taken
  const char* inside;                      // a control or a text inside the scrolling area
};

config::AppConfig board_config() {
  config::AppConfig c = test::applied_config();
  c.classes.items.push_back({"21:15", "שיעור בגמרא מסכת ברכות"});
  c.branding.logo_image = "/home/gabbai/kavlon/assets/logos/shul-logo-transparent-wide.png";
  c.weather.enabled = true;
  return c;
}

void shoot(const Shot& shot, int width, int height) {
  ConfigUi state = test::open_owner_center(board_config(), "/x/config.toml");
  shot.prepare(state);
  test::shoot_owner_window(state, shot.name, shot.inside, width, height);
}

std::function<void(ConfigUi&)> page(OwnerPageId id) {
  return [id](ConfigUi& s) { s.page = static_cast<int>(id); };
}

std::function<void(ConfigUi&)> setup_step(int step, std::string timezone = "America/New_York") {
  return [step, timezone](ConfigUi& s) {
    s.onboarding = true;
    s.onboarding_step = step;
    s.timezone_input = timezone;
  };
}

TEST(OwnerWindow, ShiurimAppearanceAndGuidedSetup) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  const Shot shots[] = {
      {"shiurim",
       [](ConfigUi& s) {
         s.page = static_cast<int>(OwnerPageId::shiurim);
         s.working_config.classes.items.push_back({"7:30 PM", "דף יומי"});
       },
       "+ Add shiur"},
      {"appearance", page(OwnerPageId::appearance), "scroll_speed"},
      {"setup_1_welcome", setup_step(0), "SET UP YOUR SHUL BOARD"},
      {"setup_2_location", setup_step(1), "Find location"},
      {"setup_3_appearance", setup_step(2), "scroll_speed"},
      {"setup_4_tefillos", setup_step(3), "+ Add Mincha time"},
      {"setup_5_finish", setup_step(4), "REVIEW YOUR BOARD"},
      {"setup_5_finish_issues", setup_step(4, "Mars/Olympus_Mons"), "REVIEW YOUR BOARD"},
      {"setup_5_finish_save_failed",
       [](ConfigUi& s) {
         setup_step(4)(s);
         s.error_message =
             "Failed to save setup: could not write /home/gabbai/kavlon/config.toml: Read-only file system";
       },
       "REVIEW YOUR BOARD"},
  };
  for (const Shot& shot : shots) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) shoot(shot, width, height);
  }
}

}  // namespace
}  // namespace kavlon::owner
