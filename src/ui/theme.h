#pragma once
// The board's six colour themes and the toolkit style each one applies.

#include <array>

#include "config/app_config.h"
#include "gui/context.h"
#include "gui/geometry.h"

namespace kavlon::ui {

inline constexpr std::size_t kPaletteSize = 13;

// Built by render at the start of every frame and passed by reference to every board function.
// Colour N of the board means colors[N]: 0 board background, 1 card fill, 2 card stroke,
// 3 heritage heading band, 4 text on 3, 5 header/clock/centre fills, 6 main text, 7 body text,
// 8 muted text, 9 accent, 10 highlighted row text, 11 highlighted row fill, 12 ticker band.
// All table colours are opaque.
struct ThemePalette {
  std::array<gui::Color, kPaletteSize> colors{};
  bool is_heritage = false;
  bool dark = true;
};

// The theme's table of 13 colours.
const std::array<gui::Color, kPaletteSize>& theme_colors(config::ThemePreset theme);
ThemePalette compute_palette(config::ThemePreset theme);

// Applies the theme's style to the toolkit for the whole window (board and settings windows):
// widget and window fills in colour 0, the dark or light base scheme, item spacing 8 × 5.
void install_style(gui::Context& ctx, config::ThemePreset theme);

// Spacing between items, and so between the cells of every strip of the board.
inline constexpr gui::Vec2 kItemSpacing{8, 5};

}  // namespace kavlon::ui
