// The Tefillos and Location pages in a real window at the board's two usual screen sizes, for a
// person to look at (owner_tefillos_*.png, owner_location_*.png in the build folder, each from
// its top, halfway down and at its end): every line inside its box, every glyph present.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <functional>

#include "gui/gl_window.h"
#include "owner_test_support.h"
#include "ui/fonts.h"

namespace kavlon::owner {
namespace {

struct PageShot {
  const char* name;
  OwnerPageId page;
  const char* section;  // a collapsed section opened before the shot
};

void shoot(const PageShot& shot, int width, int height) {
  SCOPED_TRACE(std::string(shot.name) + " " + std::to_string(width));
  auto opened = gui::GlWindow::open({"kavlon pages", width, height, false, false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  gui::GlWindow& w = **opened;
  gui::Context& ctx = w.context();
  ctx.set_recording(true);
  ui::install_fonts(ctx, config::FontConfig{});
  config::AppConfig c = test::applied_config();
  c.services.mincha = {"13:45", "7:30 PM"};
  c.services.rules = {config::ServiceRule{}};
  c.services.rules[0].days = {config::ScheduleDay::friday, config::ScheduleDay::sunday};
  c.weather.enabled = true;
  c.weather.user_agent = "Kavlon/0.1 (set contact in config.toml)";
  ConfigUi state = test::open_owner_center(c, "/x/config.toml");
  state.page = static_cast<int>(shot.page);
  state.zip_status = "Updated location from ZIP 11213";
  test::BoardTestSettings settings;
  ImGuiWindow* page_area = nullptr;
  const auto frame = [&] {
    w.poll_events();
    w.begin_frame();
    TestingInputs testing = settings.inputs();
    (void)draw_owner_window(state, testing);
    w.end_frame(false);
    return w.read_pixels();
  };
  for (int f = 0; f < 3; ++f) frame();
  {
    // Opened in the toolkit's own record of open sections, where a click would leave it.
    const auto found = ctx.record().find_widgets(shot.section);
    ASSERT_EQ(found.size(), 1u) << shot.section;
    page_area = ImGui::FindWindowByName(found.front()->window.c_str());
    ASSERT_NE(page_area, nullptr) << found.front()->window;
    page_area->StateStorage.SetInt(found.front()->imgui_id, 1);
  }
  // The page from its top, halfway down and scrolled to its end.
  for (const auto& [part, down] : {std::pair{"", 0.0f}, std::pair{"_middle", 0.5f}, std::pair{"_end", 1.0f}}) {
    gui::Pixels px;
    for (int f = 0; f < 4; ++f) {
      ImGui::SetScrollY(page_area, page_area->ScrollMax.y * down);
      px = frame();
    }
    int checked = 0;
    for (const gui::PaintItem& item : ctx.record().items) {
      if (item.kind != gui::PaintItem::Kind::text || !item.layer.starts_with("Owner Center")) continue;
      if (item.rect.max.y <= item.clip.min.y || item.rect.min.y >= item.clip.max.y) continue;  // scrolled away
      ++checked;
      EXPECT_LE(item.rect.max.x, item.clip.max.x + 1) << item.text;
      EXPECT_GE(item.rect.min.x, item.clip.min.x - 1) << item.text;
      EXPECT_TRUE(ctx.fonts().has_glyphs(item.family, item.text)) << item.text;
    }
    EXPECT_GT(checked, 10);
    const std::string out = std::string(KAVLON_BINARY_DIR) + "/owner_" + shot.name + "_" + std::to_string(width) +
                            "x" + std::to_string(height) + part + ".png";
    EXPECT_TRUE(gui::save_png(out, px).ok()) << out;
  }
}

TEST(OwnerWindow, TefillosAndLocationPages) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  const PageShot shots[] = {
      {"tefillos", OwnerPageId::tefillos, "Calculated times based on zmanim"},
      {"location", OwnerPageId::location, "Precise coordinates and timezone"},
  };
  for (const PageShot& shot : shots) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) shoot(shot, width, height);
  }
}

}  // namespace
}  // namespace kavlon::owner
