// The board painted only where it changed must look exactly like the board painted whole.
// Two real windows take the same frames side by side, one repainting only the damaged parts
// (the default), one repainting everything (full_redraw), while the clock ticks, the ticker and
// the long texts scroll, the alert flash and its countdown come and go, and the background
// picture changes its pixels under the same texture id. Every frame, every theme, three sizes;
// in every other theme each frame falls in a new minute of the clock, so the damage-tracked
// window also paints the minute's renewal, band by band, beside what changed.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

#include "gui/gl_window.h"
#include "gui/texture.h"
#include "middle_board_fixture.h"

namespace kavlon::ui {
namespace {

using config::ThemePreset;

constexpr int kTexSide = 16;

image::RgbaImage checker(std::uint8_t a, std::uint8_t b) {
  image::RgbaImage img{kTexSide, kTexSide, {}};
  for (int y = 0; y < kTexSide; ++y) {
    for (int x = 0; x < kTexSide; ++x) {
      const std::uint8_t v = ((x / 4 + y / 4) % 2) ? a : b;
      img.pixels.insert(img.pixels.end(), {v, static_cast<std::uint8_t>(255 - v), 128, 255});
    }
  }
  return img;
}

// One window and everything its board keeps between frames.
struct Side {
  std::unique_ptr<gui::GlWindow> window;
  testing::RowsBoard board;
  std::optional<gui::Texture> texture;  // after the window: dropped while its GL context exists
};

std::size_t differing_pixels(const gui::Pixels& a, const gui::Pixels& b) {
  if (a.width != b.width || a.height != b.height) return SIZE_MAX;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
  }
  return n;
}

TEST(BoardWindow, DamageTrackedFramesMatchWholeFrames) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  data::DisplayData d = testing::sample_provider_day();
  std::string he, en;
  for (int i = 0; i < 12; ++i) {
    he += "שיחה קצרה על עבודת ה' בשמחה ובטוב לבב, מפני שהשמחה פורצת גדר. ";
    en += "A short talk about serving with joy, line after line, so that the card must scroll. ";
  }
  d.hayom_yom_he = he;
  d.hayom_yom_en = en;
  d.ticker = en;
  const std::pair<ThemePreset, const char*> themes[] = {
      {ThemePreset::heritage, "heritage"}, {ThemePreset::classic_dark, "classic_dark"},
      {ThemePreset::steel_blue, "steel_blue"}, {ThemePreset::forest, "forest"},
      {ThemePreset::high_contrast, "high_contrast"}, {ThemePreset::paper_light, "paper_light"}};
  // Seconds a frame: the flash (1 Hz) changes colour in most frames and the long texts leave
  // their 4 s pause by frame 6.
  constexpr float kStep = 0.75f;
  constexpr int kFrames = 8;
  // 2560x1440 is drawn at 4/3 pixels per point: repainted parts are cut on whole pixels that
  // are not whole points.
  auto minute = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 57);
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1280, 720}, std::pair{2560, 1440}}) {
    std::array<Side, 2> sides;
    for (int i = 0; i < 2; ++i) {
      auto opened = gui::GlWindow::open(
          {.title = "kavlon damage", .width = w, .height = h, .vsync = false, .full_redraw = i == 1});
      ASSERT_TRUE(opened.ok()) << opened.error();
      sides[i].window = std::move(opened).value();
      install_fonts(sides[i].window->context(), config::FontConfig{});
      sides[i].board.branding.background_opacity = 0.6f;
      sides[i].board.alerts.sof_zman_ksh_flash_hz = 1.0f;
    }
    for (std::size_t t = 0; t < std::size(themes); ++t) {
      const auto& [theme, name] = themes[t];
      const bool renewing = t % 2 == 1;
      for (Side& s : sides) {
        install_style(s.window->context(), theme);
        s.board.theme = theme;
        s.board.state = UiState{};
      }
      for (int f = 0; f < kFrames; ++f) {
        SCOPED_TRACE(std::string(name) + " " + std::to_string(w) + " frame " + std::to_string(f));
        d.clock = "7:42:0" + std::to_string(f / 2) + " am";
        // The alert flash and its countdown box for the first frames only.
        d.sof_zman_shema_countdown = f < 4 ? std::optional(std::chrono::seconds(300 - f)) : std::nullopt;
        if (renewing) minute += std::chrono::minutes(1);
        std::array<gui::Pixels, 2> px;
        for (Side& s : sides) {
          s.window->poll_events();
          s.window->begin_frame(kStep);  // the window's GL context is current from here
          if (!s.texture) {
            s.texture = gui::Texture::upload(checker(40, 200), gui::TextureFilter::nearest);
            ASSERT_TRUE(s.texture);
            s.board.textures.background = Texture{s.texture->id(), kTexSide, kTexSide};
          }
          // New pixels under the same id: only the texture's own report tells the window.
          if (f == 6) {
            ASSERT_TRUE(s.texture->replace(checker(220, 10)));
          }
          draw_board(s.window->context(), d, s.board.state, s.board.textures, s.board.settings(), kStep);
          s.window->end_frame(true, minute);
        }
        px[0] = sides[0].window->read_pixels();
        px[1] = sides[1].window->read_pixels();
        if (px[0] != px[1]) FAIL() << differing_pixels(px[0], px[1]) << " pixels differ";
        if (f == kFrames - 1 && theme == ThemePreset::heritage) {
          const std::string out = std::string(KAVLON_BINARY_DIR) + "/board_damage_" + std::to_string(w) + "x" +
                                  std::to_string(h) + ".png";
          EXPECT_TRUE(gui::save_png(out, px[0]).ok()) << out;
        }
      }
    }
    // The damage-tracked window repainted less than the whole frames of the other one.
    const auto& partial = sides[0].window->stats();
    const auto& whole = sides[1].window->stats();
    EXPECT_EQ(whole.painted_pixels, whole.frames * static_cast<std::uint64_t>(w) * h);
    EXPECT_LT(partial.painted_pixels, whole.painted_pixels);
  }
}

}  // namespace
}  // namespace kavlon::ui
