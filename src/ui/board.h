#pragma once
// The whole board, once per frame: palette, background, alert flash, the countdown and test
// overlays, then six rows stacked top to bottom (header, middle, optional, bottom, status bar,
// ticker). compute_board_layout and the compute_* texts are the pure half; draw_board paints.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "config/app_config.h"
#include "data/display_data.h"
#include "gui/context.h"
#include "gui/geometry.h"
#include "ui/board_context.h"
#include "ui/state.h"
#include "ui/texture.h"
#include "ui/theme.h"

namespace kavlon::ui {

// The configuration values and test settings the board reads directly; built anew each frame.
struct RenderSettings {
  const config::BrandingConfig& branding;
  const config::PaymentsConfig& payments;
  const config::AlertsConfig& alerts;
  const config::ExperimentalConfig& experimental;
  float scroll_speed_multiplier = 0.5f;
  std::int32_t day_offset = 0;                          // test day offset, whole days
  std::optional<std::chrono::seconds> time_override{};  // pinned local time of day (whole seconds)
  config::ThemePreset theme = config::ThemePreset::heritage;
  config::DisplayLanguage language = config::DisplayLanguage::hebrew;
};

inline constexpr float kBoardMargin = 4;

struct BoardLayout {
  float scale = 1;       // s
  gui::Rect board;       // the window less the 4-point margin
  float row_base = 1;    // H
  bool optional_row = false;
  bool show_laws = false;
  gui::Rect header, middle, bottom, status, ticker;
  std::optional<gui::Rect> optional;
};

// Rows for a window of `window` points and the record's panel switches. Pure.
BoardLayout compute_board_layout(gui::Vec2 window, const data::DisplayData& data);

// The countdown box's frame for a box of `size` (frame, margins and text; points): its top
// centre 18 points below the window's top centre, unless that covers the clock's text
// (`clock`, with a clearance of kCountdownClearance around the frame); then moved straight up
// or down by the least that clears the clock and keeps it on screen, centred still. Pure.
inline constexpr float kCountdownTop = 18;
inline constexpr float kCountdownClearance = 6;
gui::Rect compute_countdown_box(gui::Vec2 size, gui::Vec2 window, gui::Rect clock);

// "Sof Zman Krias Shema in 05:00" (english) or the Hebrew text in visual order.
std::string compute_countdown_text(std::chrono::seconds countdown, config::DisplayLanguage language);
// "TEST: +1d 07:30:00", or none when neither a day offset nor a test time is set.
std::optional<std::string> compute_test_banner_text(std::int32_t day_offset,
                                                    std::optional<std::chrono::seconds> time_override);
// The flash colour at toolkit time t (seconds) for `hz` flashes a second (raised to 0.2):
// red (220, 0, 0, 55) on even steps, white (255, 255, 255, 35) on odd ones (straight alpha).
gui::Color compute_flash_color(double t, float hz);

// The context the rows and cards of one frame read: the theme's palette, the scroll speed held
// to its range, and `time_step` (seconds since the previous frame). Pure; refers to its
// arguments, which must outlive it.
BoardContext compute_board_context(const data::DisplayData& data, const BoardTextures& textures,
                                   const RenderSettings& settings, float time_step);

// Draws one frame of the board into the context's current frame.
void draw_board(gui::Context& ctx, const data::DisplayData& data, UiState& state, const BoardTextures& textures,
                const RenderSettings& settings, float time_step);

}  // namespace kavlon::ui
