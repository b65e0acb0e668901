// The guided setup's Location step in a real window with the screen keyboard open over it,
// tapped open on the Timezone field, for a person to look at
// (owner_setup_zone_keyboard_<size>.png in the build folder): the window keeps its navigation bar
// and the field above the keyboard, which shows its English letters for a zone's name.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "gui/gl_window.h"
#include "owner_window_shots.h"
#include "support/x11_client.h"

namespace kavlon::owner {
namespace {

void shoot_zone_step(int width, int height) {
  SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
  const std::string title = "kavlon keyboard " + std::to_string(width) + " " + std::to_string(::getpid());
  auto opened = gui::GlWindow::open({title, width, height, false, false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  gui::GlWindow& w = **opened;
  gui::Context& ctx = w.context();
  ctx.set_recording(true);
  ui::install_fonts(ctx, config::FontConfig{});
  kavlon::test::X11Client x;
  ASSERT_TRUE(x.ok());
  if (!x.can_fake_input()) GTEST_SKIP() << "the X server takes no test input";
  const auto window = x.find_window(title, std::chrono::seconds(10));
  ASSERT_TRUE(window);

  config::AppConfig fresh = test::applied_config();
  fresh.onboarding_completed = false;
  ConfigUi state = ConfigUi::create(fresh, "/x/config.toml");
  state.onboarding_step = 1;
  state.timezone_input = "America/New_York";
  test::BoardTestSettings settings;
  gui::Pixels px;
  const auto frames = [&](int n) {
    for (int f = 0; f < n; ++f) {
      w.poll_events();
      ctx.set_pointer_is_finger(true);  // the press of the test's pointer is a finger's
      w.begin_frame(0.05f);
      TestingInputs testing = settings.inputs();
      (void)draw_owner_window(state, testing);
      w.end_frame(false);
      px = w.read_pixels();
    }
  };
  frames(3);
  // The field near the top of the step, where the pointer reaches it on any of these screens.
  const auto field = ctx.record().find_widgets("##timezone");
  ASSERT_EQ(field.size(), 1u);
  ImGuiWindow* step = ImGui::FindWindowByName(field.front()->window.c_str());
  ASSERT_NE(step, nullptr);
  ImGui::SetScrollY(step, step->Scroll.y + field.front()->rect.min.y - step->InnerRect.Min.y - 60);
  frames(3);
  const gui::WidgetItem* zone = ctx.record().find_widgets("##timezone").front();
  ASSERT_GT(zone->visible.height(), 0);
  const gui::Vec2 at = zone->visible.center();
  const float scale = ctx.point_scale().events_per_point;
  x.click(*window, static_cast<int>(at.x * scale), static_cast<int>(at.y * scale));
  frames(8);

  const gui::ScreenKeyboard& keyboard = ctx.screen_keyboard();
  ASSERT_TRUE(keyboard.visible());
  EXPECT_EQ(keyboard.page(), gui::KeyboardPage::english);
  const float top = keyboard.area(ctx.display_size()).min.y;
  for (const char* name : {"##timezone", "BACK", "NEXT", "SET UP LATER"}) {
    const auto found = ctx.record().find_widgets(name);
    ASSERT_EQ(found.size(), 1u) << name;
    EXPECT_EQ(found.front()->visible, found.front()->rect) << name << " whole in its window";
    EXPECT_LE(found.front()->rect.max.y, top) << name << " above the keyboard";
    EXPECT_GE(found.front()->rect.min.y, 0) << name;
  }
  test::expect_texts_inside_their_boxes(ctx, "Welcome to Kavlon");
  const std::string out = std::string(KAVLON_BINARY_DIR) + "/owner_setup_zone_keyboard_" + std::to_string(width) + "x" +
                          std::to_string(height) + ".png";
  EXPECT_TRUE(gui::save_png(out, px).ok()) << out;
}

TEST(OwnerWindow, GuidedSetupZoneStepOverTheScreenKeyboard) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    shoot_zone_step(width, height);
  }
}

}  // namespace
}  // namespace kavlon::owner
