#pragma once
// The board card: a framed rectangle with a heading band on top and a body below, in the
// heritage look or the look of every other theme.

#include <functional>
#include <optional>
#include <string_view>

#include "config/app_config.h"
#include "gui/paint.h"
#include "ui/theme.h"

namespace kavlon::ui {

struct CardLook {
  float stroke_width;
  float corner_radius;
  float band_height;     // points, already × s
  float body_margin_x;   // points, rounded
  float body_margin_y;
};

// The look for the palette at scale s.
CardLook compute_card_look(const ThemePalette& palette, float s);

// Geometry of a card in `cell`: frame (cell less 3 points), band cell and body content cell.
struct CardRects {
  gui::Rect frame;
  gui::Rect band;
  gui::Rect body;     // the body cell (filled with the card fill)
  gui::Rect content;  // the body less its margins
};
CardRects compute_card_rects(gui::Rect cell, const CardLook& look);

// Draws a card with `heading` (none: the band stays empty) and calls `body` with the content
// cell. `body_margins` overrides the look's body margins (x, y) when given.
void draw_card(const gui::Ui& cell, const ThemePalette& palette, std::optional<std::string_view> heading,
               const std::function<void(const gui::Ui&)>& body,
               std::optional<gui::Vec2> body_margins = std::nullopt);

// One line of heading text painted into `cell` at size × s in `colour`: Hebrew right-aligned
// 2 points in, anything else left-aligned 2 points in; centred vertically; cut off by the cell.
void draw_section_heading(const gui::Ui& cell, std::string_view text, gui::Color colour, float size);
// The section heading band's content: draw_section_heading at 17 in the body text colour
// (dark themes) or the heading band colour (paper_light).
void draw_section_heading_cell(const gui::Ui& cell, const ThemePalette& palette, std::string_view heading);
// The heritage band's content: the heading centred, 19 s, in the heading band's text colour,
// truncated with "…".
void draw_heading_label_cell(const gui::Ui& cell, std::optional<std::string_view> heading, const ThemePalette& palette,
                             float s);
// A card whose body is the switched-off notice, in English when `english`.
void draw_headed_panel(const gui::Ui& cell, const ThemePalette& palette, std::string_view heading, bool english);

}  // namespace kavlon::ui
