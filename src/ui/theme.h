#pragma once
// The board's six colour themes and the toolkit style each one applies.

#include "config/app_config.h"
#include "gui/context.h"
#include "gui/geometry.h"

namespace kavlon::ui {

// The board's colours in one theme, each named by what it paints; all opaque. Computed once
// per frame into the board's context.
struct ThemePalette {
  gui::Color board_background;   // the window behind the rows
  gui::Color card_fill;          // card bodies, the status bar, the yahrzeit boxes, the test banner
  gui::Color card_stroke;        // card frames
  gui::Color heading_band;       // heritage heading bands and the clock's band; headings on a light theme
  gui::Color heading_band_text;  // text on heading_band; the ticker's text on a light theme
  gui::Color feature_fill;       // the masthead, the heritage clock card, the centre lists panel
  gui::Color feature_text;       // text and rules on feature_fill
  gui::Color body_text;          // text on card_fill
  gui::Color muted_text;         // notices in empty cards, the test banner's hint, the ticker on a dark theme
  gui::Color accent;             // heading bars, dots, links, the test banner's text, feature frames
  gui::Color feature_accent;     // the accent as text on feature_fill: the masthead's weekday and dots,
                                 // the Rosh Chodesh line, the lists' headings; the accent itself but in
                                 // paper_light, whose cards are light and whose features are dark
  gui::Color highlight_text;     // the next row of a timed list
  gui::Color highlight_band;     // the band behind that row
  gui::Color ticker_band;        // the moving ticker's band
  bool is_heritage = false;
  bool dark = true;
};

ThemePalette compute_palette(config::ThemePreset theme);

// Applies the theme's style to the toolkit for the whole window (board and settings windows):
// widget and window fills in the board background, the dark or light base scheme, item spacing 8 × 5.
void install_style(gui::Context& ctx, config::ThemePreset theme);

// Spacing between items, and so between the cells of every strip of the board.
inline constexpr gui::Vec2 kItemSpacing{8, 5};

}  // namespace kavlon::ui
