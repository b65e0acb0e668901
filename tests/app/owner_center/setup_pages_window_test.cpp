// The Shiurim and Appearance pages and every step of the guided setup in a real window at the
// board's two usual screen sizes, for a person to look at (owner_shiurim_*.png,
// owner_appearance_*.png, owner_setup_*.png in the build folder, from the top, halfway down
// and at the end where the area scrolls): every line inside its box, every glyph present.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <functional>

#include "gui/gl_window.h"
#include "owner_test_support.h"
#include "ui/fonts.h"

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
  SCOPED_TRACE(std::string(shot.name) + " " + std::to_string(width));
  auto opened = gui::GlWindow::open({"kavlon setup", width, height, false, false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  gui::GlWindow& w = **opened;
  gui::Context& ctx = w.context();
  ctx.set_recording(true);
  ui::install_fonts(ctx, config::FontConfig{});
  ConfigUi state = test::open_owner_center(board_config(), "/x/config.toml");
  shot.prepare(state);
  const std::string layer = state.onboarding ? "Welcome to Kavlon" : "Owner Center";
  test::BoardTestSettings settings;
  const auto frame = [&] {
    w.poll_events();
    w.begin_frame();
    TestingInputs testing = settings.inputs();
    (void)draw_owner_window(state, testing);
    w.end_frame(false);
    return w.read_pixels();
  };
  for (int f = 0; f < 3; ++f) frame();
  // The scrolling area is the window that holds the control or text.
  std::string area_name;
  if (const auto widgets = ctx.record().find_widgets(shot.inside); !widgets.empty()) {
    area_name = widgets.front()->window;
  } else if (const auto texts = ctx.record().find_text(shot.inside); !texts.empty()) {
    area_name = texts.front()->layer;
  }
  ImGuiWindow* area = ImGui::FindWindowByName(area_name.c_str());
  ASSERT_NE(area, nullptr) << shot.inside;
  const bool scrolls = area->ScrollMax.y > 0;
  for (const auto& [part, down] : {std::pair{"", 0.0f}, std::pair{"_middle", 0.5f}, std::pair{"_end", 1.0f}}) {
    if (down > 0 && !scrolls) break;
    gui::Pixels px;
    for (int f = 0; f < 4; ++f) {
      ImGui::SetScrollY(area, area->ScrollMax.y * down);
      px = frame();
    }
    int checked = 0;
    for (const gui::PaintItem& item : ctx.record().items) {
      if (item.kind != gui::PaintItem::Kind::text || !item.layer.starts_with(layer)) continue;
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
  };
  for (const Shot& shot : shots) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) shoot(shot, width, height);
  }
}

}  // namespace
}  // namespace kavlon::owner
