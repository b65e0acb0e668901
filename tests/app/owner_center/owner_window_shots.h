#pragma once
// Pictures of the Owner Center in a real window, for a person to look at, with the checks every
// such picture gets: each line of the window inside its box and each glyph present.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/gl_window.h"
#include "owner_test_support.h"
#include "ui/fonts.h"

namespace kavlon::owner::test {

// The texts one picture showed, with its file-name part: "", "_middle" or "_end".
struct ShotTexts {
  std::string part;
  std::vector<std::string> texts;
};

// Checks that every line of text the window `layer` (and the windows inside it) painted in the
// last frame lies inside its box sideways and has all its glyphs; returns the lines that are not
// scrolled out of sight.
inline std::vector<std::string> expect_texts_inside_their_boxes(const gui::Context& ctx, const std::string& layer) {
  std::vector<std::string> shown;
  for (const gui::PaintItem& item : ctx.record().items) {
    if (item.kind != gui::PaintItem::Kind::text || !item.layer.starts_with(layer)) continue;
    if (item.rect.max.y <= item.clip.min.y || item.rect.min.y >= item.clip.max.y) continue;  // scrolled away
    shown.push_back(item.text);
    EXPECT_LE(item.rect.max.x, item.clip.max.x + 1) << item.text;
    EXPECT_GE(item.rect.min.x, item.clip.min.x - 1) << item.text;
    EXPECT_TRUE(ctx.fonts().has_glyphs(item.family, item.text)) << item.text;
  }
  return shown;
}

// Draws `state` in a width x height window and pictures the scrolling area that holds `inside`
// (a control's label, else a text) from its top, and, where it scrolls, halfway down and at its
// end, as owner_<name>_<width>x<height><part>.png in the build folder. `before_shots` runs once
// the window has settled (opening a section, checking a control is there).
inline std::vector<ShotTexts> shoot_owner_window(ConfigUi& state, const std::string& name, const std::string& inside,
                                                 int width, int height,
                                                 const std::function<void(gui::Context&)>& before_shots = {}) {
  SCOPED_TRACE(name + " " + std::to_string(width));
  std::vector<ShotTexts> shots;
  auto opened = gui::GlWindow::open({"kavlon owner center", width, height, false, false});
  EXPECT_TRUE(opened.ok()) << opened.error();
  if (!opened.ok()) return shots;
  gui::GlWindow& w = **opened;
  gui::Context& ctx = w.context();
  ctx.set_recording(true);
  ui::install_fonts(ctx, config::FontConfig{});
  const std::string layer = state.onboarding ? "Welcome to Kavlon" : "Owner Center";
  BoardTestSettings settings;
  const auto frame = [&] {
    w.poll_events();
    w.begin_frame();
    TestingInputs testing = settings.inputs();
    (void)draw_owner_window(state, testing);
    w.end_frame(false);
    return w.read_pixels();
  };
  for (int f = 0; f < 3; ++f) frame();
  if (before_shots) before_shots(ctx);
  std::string area_name;
  if (const auto widgets = ctx.record().find_widgets(inside); !widgets.empty()) {
    area_name = widgets.front()->window;
  } else if (const auto texts = ctx.record().find_text(inside); !texts.empty()) {
    area_name = texts.front()->layer;
  }
  ImGuiWindow* area = ImGui::FindWindowByName(area_name.c_str());
  EXPECT_NE(area, nullptr) << inside;
  if (area == nullptr) return shots;
  const bool scrolls = area->ScrollMax.y > 0;
  for (const auto& [part, down] : {std::pair{"", 0.0f}, std::pair{"_middle", 0.5f}, std::pair{"_end", 1.0f}}) {
    if (down > 0 && !scrolls) break;
    gui::Pixels px;
    for (int f = 0; f < 4; ++f) {
      ImGui::SetScrollY(area, area->ScrollMax.y * down);
      px = frame();
    }
    ShotTexts& shot = shots.emplace_back(ShotTexts{part, expect_texts_inside_their_boxes(ctx, layer)});
    // Something was drawn: lines of text, or controls (the Home page's cards are buttons).
    std::size_t controls = 0;
    for (const gui::WidgetItem& w : ctx.record().widgets) controls += w.window.starts_with(layer) && w.visible.width() > 0;
    EXPECT_GT(shot.texts.size() + controls, 10u);
    const std::string out = std::string(KAVLON_BINARY_DIR) + "/owner_" + name + "_" + std::to_string(width) + "x" +
                            std::to_string(height) + part + ".png";
    EXPECT_TRUE(gui::save_png(out, px).ok()) << out;
  }
  return shots;
}

}  // namespace kavlon::owner::test
