// The Tefillos and Location pages in a real window at the board's two usual screen sizes, for a
// person to look at (owner_tefillos_*.png, owner_location_*.png in the build folder, each from
// its top, halfway down and at its end): every line inside its box, every glyph present.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <functional>

#include "owner_window_shots.h"
#include "support/scoped_env.h"

namespace kavlon::owner {
namespace {

struct PageShot {
  const char* name;
  OwnerPageId page;
  const char* section;  // a collapsed section opened before the shot
};

void shoot(const PageShot& shot, int width, int height, const std::function<void(config::AppConfig&)>& place = {}) {
  config::AppConfig c = test::applied_config();
  c.services.mincha = {"13:45", "7:30 PM"};
  c.services.rules = {config::ServiceRule{}};
  c.services.rules[0].days = {config::ScheduleDay::friday, config::ScheduleDay::sunday};
  c.weather.enabled = true;
  c.weather.user_agent = "Kavlon/0.1 (set contact in config.toml)";
  c.weather.refresh_minutes = 300;  // out of its range: the box says what it changed
  if (place) place(c);
  ConfigUi state = test::open_owner_center(c, "/x/config.toml");
  state.page = static_cast<int>(shot.page);
  state.zip_status = "Updated location from ZIP 11213";
  test::shoot_owner_window(state, shot.name, shot.section, width, height, [&](gui::Context& ctx) {
    // Opened in the toolkit's own record of open sections, where a click would leave it.
    const auto found = ctx.record().find_widgets(shot.section);
    ASSERT_EQ(found.size(), 1u) << shot.section;
    ImGuiWindow* page_area = ImGui::FindWindowByName(found.front()->window.c_str());
    ASSERT_NE(page_area, nullptr) << found.front()->window;
    page_area->StateStorage.SetInt(found.front()->imgui_id, 1);
  });
}

TEST(OwnerWindow, TefillosAndLocationPages) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  const PageShot shots[] = {
      {"tefillos", OwnerPageId::tefillos, "Calculated times based on zmanim"},
      {"location", OwnerPageId::location, "Precise coordinates"},
  };
  for (const PageShot& shot : shots) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) shoot(shot, width, height);
  }
  shoot(shots[1], 3840, 2160);
}

// The Location page of a shul in Jerusalem on a computer set to UTC with the zone left empty
// (owner_location_zone_*.png): the misfit named at the zone field, the place's zone offered
// beside it, and the coordinates whole.
TEST(OwnerWindow, LocationPageWithTheComputersZoneMisfitting) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  kavlon::test::ScopedTz utc("UTC");
  const PageShot shot{"location_zone", OwnerPageId::location, "Precise coordinates"};
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    shoot(shot, width, height, [](config::AppConfig& c) {
      c.location.name = "Jerusalem";
      c.location.latitude = 31.7683;
      c.location.longitude = 35.2137;
      c.location.israel = true;
      c.timezone.reset();
    });
  }
}

}  // namespace
}  // namespace kavlon::owner
