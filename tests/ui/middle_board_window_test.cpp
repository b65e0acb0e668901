// The whole board with the sample provider's day in a real window: every theme, both
// languages, at 1280 × 720 and 1920 × 1080. Screenshots land in the build folder as
// board_rows_<theme>_<language>_<w>x<h>.png; a few pixels per theme are checked against the
// theme table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "middle_board_fixture.h"
#include "gui/gl_window.h"
#include "gui/layout.h"
#include "ui/bottom_choice.h"
#include "ui/card.h"
#include "ui/header_choice.h"

namespace kavlon::ui {
namespace {

using config::DisplayLanguage;
using config::ThemePreset;

struct ThemeCase {
  ThemePreset theme;
  const char* name;
};

void expect_pixel(const gui::Pixels& px, gui::Vec2 at, gui::Color want, const char* what) {
  const auto got = px.at(static_cast<int>(at.x), static_cast<int>(at.y));
  EXPECT_EQ((gui::Color{got.r, got.g, got.b, 255}), want) << what << " at " << at.x << "," << at.y;
}

// A 1-point line drawn just inside the right edge `x` of a cell: one of the last three pixel
// columns before x, at height y, differs from the fill behind it.
void expect_edge_line(const gui::Pixels& px, float x, float y, gui::Color behind, const char* what) {
  bool seen = false;
  for (int c = static_cast<int>(std::floor(x)) - 2; c <= static_cast<int>(std::floor(x)); ++c) {
    const auto got = px.at(c, static_cast<int>(y));
    seen = seen || gui::Color{got.r, got.g, got.b, 255} != behind;
  }
  EXPECT_TRUE(seen) << what << " at x " << x;
}

TEST(BoardWindow, FullBoardInEveryThemeLanguageAndSize) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  const data::DisplayData d = testing::sample_provider_day();
  const ThemeCase themes[] = {{ThemePreset::heritage, "heritage"},         {ThemePreset::classic_dark, "classic_dark"},
                              {ThemePreset::steel_blue, "steel_blue"},     {ThemePreset::forest, "forest"},
                              {ThemePreset::high_contrast, "high_contrast"}, {ThemePreset::paper_light, "paper_light"}};
  for (gui::Vec2 size : {gui::Vec2{1280, 720}, gui::Vec2{1920, 1080}}) {
    const int w = static_cast<int>(size.x);
    const int h = static_cast<int>(size.y);
    auto opened = gui::GlWindow::open({.title = "kavlon board rows", .width = w, .height = h, .vsync = false});
    ASSERT_TRUE(opened.ok()) << opened.error();
    gui::GlWindow& win = **opened;
    install_fonts(win.context(), config::FontConfig{});
    const BoardLayout layout = compute_board_layout(size, d);
    const gui::StripSize header_sizes[] = {gui::StripSize::relative(0.30f), gui::StripSize::remainder(),
                                           gui::StripSize::relative(0.23f)};
    const auto header_cells = gui::compute_strip(layout.header, gui::Axis::horizontal, header_sizes, kItemSpacing.x);
    const gui::StripSize middle_sizes[] = {gui::StripSize::relative(0.25f), gui::StripSize::remainder(),
                                           gui::StripSize::relative(0.25f)};
    const auto middle_cells = gui::compute_strip(layout.middle, gui::Axis::horizontal, middle_sizes, kItemSpacing.x);
    for (const ThemeCase& t : themes) {
      for (DisplayLanguage lang : {DisplayLanguage::hebrew, DisplayLanguage::english}) {
        const char* lang_name = lang == DisplayLanguage::hebrew ? "hebrew" : "english";
        SCOPED_TRACE(std::string(t.name) + " " + lang_name + " " + std::to_string(w));
        install_style(win.context(), t.theme);
        testing::RowsBoard b;
        b.theme = t.theme;
        b.language = lang;
        gui::Pixels px;
        for (int f = 0; f < 3; ++f) {
          win.poll_events();
          win.begin_frame();
          draw_board(win.context(), d, b.state, b.textures, b.settings(), 1.0f / 60.0f);
          win.end_frame(false);
          px = win.read_pixels();
        }
        ASSERT_EQ(px.width, w);
        const ThemePalette p = compute_palette(t.theme);
        expect_pixel(px, {middle_cells[0].min.x + 8, middle_cells[0].max.y - 8}, p.card_fill, "history card body");
        if (p.is_heritage) {
          expect_pixel(px, {header_cells[1].min.x + 6, header_cells[1].max.y - 6}, p.feature_fill, "clock card body");
        } else {
          expect_pixel(px, {layout.header.min.x + 8, layout.header.center().y}, p.feature_fill, "masthead");
          expect_pixel(px, {middle_cells[1].min.x + 8, middle_cells[1].max.y - 8}, p.feature_fill, "lists panel");
          // The masthead's dividers close the date and the clock sections.
          const auto sections = compute_header_cells(layout.header, false, kItemSpacing.x);
          expect_edge_line(px, sections[0].max.x, sections[0].center().y, p.feature_fill, "date section divider");
          expect_edge_line(px, sections[1].max.x, sections[1].center().y, p.feature_fill, "clock section divider");
        }
        // The sample day has names in one yahrzeit column: its box's frame keeps its right edge
        // at the card body's.
        const gui::Rect yahrzeits = compute_bottom_cells(layout.bottom, kItemSpacing.x)[2];
        const gui::Rect body = compute_card_rects(yahrzeits, compute_card_look(p, layout.scale)).content;
        expect_edge_line(px, body.max.x, body.center().y, p.card_fill, "yahrzeit box frame");
        const std::string out = std::string(KAVLON_BINARY_DIR) + "/board_rows_" + t.name + "_" + lang_name + "_" +
                                std::to_string(w) + "x" + std::to_string(h) + ".png";
        EXPECT_TRUE(gui::save_png(out, px).ok()) << out;
      }
    }
  }
}

}  // namespace
}  // namespace kavlon::ui
