#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "gui/gl_window.h"
#include "middle_board_fixture.h"
#include "sample_board.h"
#include "ui/board.h"
#include "ui/fonts.h"

namespace kavlon::ui {
namespace {

using config::ThemePreset;

struct ThemeCase {
  ThemePreset theme;
  const char* name;
};

const ThemeCase kThemes[] = {{ThemePreset::heritage, "heritage"},         {ThemePreset::classic_dark, "classic_dark"},
                             {ThemePreset::steel_blue, "steel_blue"},     {ThemePreset::forest, "forest"},
                             {ThemePreset::high_contrast, "high_contrast"}, {ThemePreset::paper_light, "paper_light"}};

// The countdown box's frame fill in a recorded frame, or null.
const gui::PaintItem* countdown_frame(const gui::FrameRecord& rec) {
  for (const gui::PaintItem& i : rec.items) {
    if (i.kind == gui::PaintItem::Kind::fill && i.layer == "##kavlon_countdown") return &i;
  }
  return nullptr;
}

// Renders the sample board in a real SDL2 + OpenGL 3 window in every theme and checks the
// pixels of the background margin and the ticker band against the theme tables. A 4K window
// lays out the same 1920x1080 points at two pixels each.
TEST(BoardWindow, EveryThemeRendersWithItsColours) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  const gui::Vec2 size{1920, 1080};
  for (const int ppp : {1, 2}) {
    const int width = 1920 * ppp, height = 1080 * ppp;
    auto opened = gui::GlWindow::open({.title = "kavlon board", .width = width, .height = height, .vsync = false});
    ASSERT_TRUE(opened.ok()) << opened.error();
    gui::GlWindow& w = **opened;
    install_fonts(w.context(), config::FontConfig{});
    const data::DisplayData d = testing::sample_board();
    const BoardLayout layout = compute_board_layout(size, d);
    config::BrandingConfig branding;
    config::PaymentsConfig payments;
    config::AlertsConfig alerts;
    config::ExperimentalConfig experimental;
    for (const ThemeCase& t : kThemes) {
      SCOPED_TRACE(std::string(t.name) + " " + std::to_string(width));
      install_style(w.context(), t.theme);
      UiState state;
      RenderSettings settings{branding, payments, alerts, experimental};
      settings.theme = t.theme;
      gui::Pixels px;
      for (int f = 0; f < 3; ++f) {
        w.poll_events();
        w.begin_frame();
        draw_board(w.context(), d, state, BoardTextures{}, settings, 1.0f / 60.0f);
        w.end_frame(false);
        px = w.read_pixels();
      }
      ASSERT_EQ(w.context().display_size(), size);
      ASSERT_EQ(px.width, width);
      ASSERT_EQ(px.height, height);
      const ThemePalette p = compute_palette(t.theme);
      const auto bg = px.at(1, 1);
      EXPECT_EQ(bg.r, p.board_background.r);
      EXPECT_EQ(bg.g, p.board_background.g);
      EXPECT_EQ(bg.b, p.board_background.b);
      const auto band = px.at(static_cast<int>(layout.ticker.min.x + 30) * ppp, static_cast<int>(layout.ticker.max.y - 3) * ppp);
      EXPECT_EQ(band.r, p.ticker_band.r);
      EXPECT_EQ(band.g, p.ticker_band.g);
      EXPECT_EQ(band.b, p.ticker_band.b);
      const std::string out = std::string(KAVLON_BINARY_DIR) + "/board_" + t.name +
                              (ppp == 1 ? std::string() : "_" + std::to_string(width) + "x" + std::to_string(height)) + ".png";
      EXPECT_TRUE(gui::save_png(out, px).ok()) << out;
    }
  }
}

// The overlays and the optional row in a real window: the countdown box and the test banner
// keep their fills over the board, and the row's two cards show. Kept as board_overlays.png.
TEST(BoardWindow, OverlaysAndOptionalRow) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  auto opened = gui::GlWindow::open({.title = "kavlon board", .width = 1920, .height = 1080, .vsync = false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  gui::GlWindow& w = **opened;
  install_fonts(w.context(), config::FontConfig{});
  install_style(w.context(), ThemePreset::classic_dark);
  w.context().set_recording(true);
  data::DisplayData d = testing::sample_board();
  d.sof_zman_shema_countdown = std::chrono::seconds(300);
  d.show_daily_thought_panel = true;
  d.show_laws_and_customs_panel = true;
  d.laws_and_customs = "אין אומרים תחנון בחודש ניסן (כל החודש), ומוסיפים ברכת האילנות.";
  config::BrandingConfig branding;
  config::PaymentsConfig payments;
  config::AlertsConfig alerts;
  config::ExperimentalConfig experimental;
  RenderSettings settings{branding, payments, alerts, experimental};
  settings.theme = ThemePreset::classic_dark;
  settings.language = config::DisplayLanguage::english;
  settings.day_offset = -2;
  settings.time_override = std::chrono::hours(7) + std::chrono::minutes(30);
  UiState state;
  gui::Pixels px;
  for (int f = 0; f < 3; ++f) {
    w.poll_events();
    w.begin_frame();
    draw_board(w.context(), d, state, BoardTextures{}, settings, 1.0f / 60.0f);
    w.end_frame(false);
    px = w.read_pixels();
  }
  // Countdown box: red 180 at alpha 210 over whatever lies beneath, between its stroke and text.
  const gui::PaintItem* frame = countdown_frame(w.context().record());
  ASSERT_NE(frame, nullptr);
  const auto box = px.at(static_cast<int>(frame->rect.min.x + 7), static_cast<int>(frame->rect.center().y));
  EXPECT_GE(box.r, 148);
  EXPECT_LE(box.g, 60);
  EXPECT_LE(box.b, 60);
  // Test banner: the card fill at 0.85 over the board background, both dark blue-greys.
  const ThemePalette p = compute_palette(ThemePreset::classic_dark);
  const auto banner = px.at(13, 13);
  EXPECT_NEAR(banner.r, p.card_fill.r, 3);
  EXPECT_NEAR(banner.g, p.card_fill.g, 3);
  EXPECT_NEAR(banner.b, p.card_fill.b, 3);
  const std::string out = std::string(KAVLON_BINARY_DIR) + "/board_overlays.png";
  EXPECT_TRUE(gui::save_png(out, px).ok()) << out;
}

// During a Shema alert the countdown box never covers the clock, in any theme, at both common
// screen sizes: neither in the paint record nor on screen, where no pixel of the clock's text
// rectangle has the box's red. Kept as board_countdown_<theme>_<w>x<h>.png.
TEST(BoardWindow, CountdownBoxKeepsClearOfTheClockInEveryTheme) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  data::DisplayData d = testing::sample_provider_day();
  d.sof_zman_shema_countdown = std::chrono::seconds(754);
  for (gui::Vec2 size : {gui::Vec2{1280, 720}, gui::Vec2{1920, 1080}}) {
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    auto opened = gui::GlWindow::open({"kavlon countdown", width, height, false, false});
    ASSERT_TRUE(opened.ok()) << opened.error();
    gui::GlWindow& w = **opened;
    install_fonts(w.context(), config::FontConfig{});
    w.context().set_recording(true);
    for (const ThemeCase& t : kThemes) {
      SCOPED_TRACE(std::string(t.name) + " " + std::to_string(width));
      install_style(w.context(), t.theme);
      testing::RowsBoard b;
      b.theme = t.theme;
      gui::Pixels px;
      for (int f = 0; f < 3; ++f) {
        w.poll_events();
        w.begin_frame();
        draw_board(w.context(), d, b.state, b.textures, b.settings(), 1.0f / 60.0f);
        w.end_frame(false);
        px = w.read_pixels();
      }
      const gui::FrameRecord& rec = w.context().record();
      const gui::PaintItem* frame = countdown_frame(rec);
      const auto clocks = rec.find_text(d.clock);
      ASSERT_NE(frame, nullptr);
      ASSERT_EQ(clocks.size(), 1u);
      const gui::Rect clock = clocks[0]->rect;
      // The frame's 2-point stroke reaches 1 point outside its fill.
      EXPECT_TRUE(frame->rect.shrunk(-1).intersected(clock).empty())
          << "box " << frame->rect.min.y << ".." << frame->rect.max.y << ", clock " << clock.min.y << ".."
          << clock.max.y;
      const auto inside = px.at(static_cast<int>(frame->rect.min.x + 7), static_cast<int>(frame->rect.center().y));
      EXPECT_GE(inside.r, 140);
      EXPECT_LE(inside.g, 40);
      int red = 0;
      for (int y = static_cast<int>(clock.min.y); y < static_cast<int>(clock.max.y); ++y) {
        for (int x = static_cast<int>(clock.min.x); x < static_cast<int>(clock.max.x); ++x) {
          const auto p = px.at(x, y);
          red += p.r >= 120 && p.g <= 40 && p.b <= 40 ? 1 : 0;
        }
      }
      EXPECT_EQ(red, 0);
      const std::string out = std::string(KAVLON_BINARY_DIR) + "/board_countdown_" + t.name + "_" +
                              std::to_string(width) + "x" + std::to_string(height) + ".png";
      EXPECT_TRUE(gui::save_png(out, px).ok()) << out;
    }
  }
}

}  // namespace
}  // namespace kavlon::ui
