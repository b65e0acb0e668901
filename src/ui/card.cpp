/*
 * Paints the framed card that panels put their content in. The palette and scale give a look, the
 * look and the cell give the rectangles, and draw_card fills them from back to front before
 * handing the content cell to the caller's body function. The heading helpers place one line of
 * text each, turned into visual order just before it is measured or drawn.
 */
#include "ui/card.h"

#include <algorithm>

#include "gui/layout.h"
#include "text/unicode.h"
#include "text/visual.h"
#include "ui/scale.h"

namespace kavlon::ui {

namespace {

std::string visual_line(std::string_view s) { return text::visual(s); }

constexpr float kOuterMargin = 3;

}  // namespace

// Stroke width and corner radius stay in plain points while the band and margins grow with s: at s
// = 1.5 the heritage band is 51 points high, its stroke still 2.
CardLook compute_card_look(const ThemePalette& palette, float s) {
  if (palette.is_heritage) return {2.0f, 0.0f, 34.0f * s, scaled_margin(11, s), scaled_margin(8, s)};
  return {1.25f, 10.0f, 38.0f * s, scaled_margin(12, s), scaled_margin(9, s)};
}

// The body gets what the band leaves: a cell 200 points high has a frame of 194, and at s = 1 a
// heritage band of 34 leaves 160 less the item spacing.
CardRects compute_card_rects(gui::Rect cell, const CardLook& look) {
  CardRects r;
  r.frame = cell.shrunk(kOuterMargin);
  const gui::StripSize sizes[] = {gui::StripSize::fixed(look.band_height), gui::StripSize::remainder()};
  const auto cells = gui::compute_strip(r.frame, gui::Axis::vertical, sizes, kItemSpacing.y);
  r.band = cells[0];
  r.body = cells[1];
  r.content = r.body.shrunk(look.body_margin_x, look.body_margin_y, look.body_margin_x, look.body_margin_y);
  return r;
}

void draw_card(const gui::Ui& cell, const ThemePalette& palette, std::optional<std::string_view> heading,
               const std::function<void(const gui::Ui&)>& body, std::optional<gui::Vec2> body_margins) {
  const float s = board_scale(cell.context());
  CardLook look = compute_card_look(palette, s);
  // Both margins are replaced together and are not scaled here, so the caller passes points
  // already at the board's scale.
  if (body_margins) {
    look.body_margin_x = body_margins->x;
    look.body_margin_y = body_margins->y;
  }
  const CardRects r = compute_card_rects(cell.rect(), look);
  // The whole frame is filled first, so the item spacing between band and body shows the card
  // colour and not the board behind it.
  cell.fill(r.frame, palette.card_fill, look.corner_radius);
  const gui::Ui frame = cell.child(r.frame);
  const gui::Ui band = frame.child(r.band);
  // Heritage paints its band even without a heading; the other themes then leave the band's space
  // plain, and the body stays at the same height either way.
  if (palette.is_heritage) {
    band.fill(r.band, palette.heading_band);
    draw_heading_label_cell(band.child(r.band.shrunk(8, 3, 8, 3)), heading, palette, s);
  } else if (heading) {
    // The accent bar is 0.32 of the band but at least 48 points: 96 in a band of 300, and 48
    // rather than 32 in a band of 100.
    const float bar_w = std::max(0.32f * r.band.width(), 48.0f);
    band.fill(gui::rect_xywh(r.band.min.x, r.band.min.y, bar_w, 3 * s), palette.accent, 2);
    const float mx = scaled_margin(12, s);
    const float my = scaled_margin(6, s);
    draw_section_heading_cell(band.child(r.band.shrunk(mx, my, mx, my)), palette, *heading);
  }
  const gui::Ui body_cell = frame.child(r.body);
  body_cell.fill(r.body, palette.card_fill);
  // Calling an empty std::function throws, so a card without a body function is drawn as frame and
  // band only.
  if (body) body(body_cell.child(r.content));
  // Stroked last: ImGui strokes inside the rectangle, where the band and body fills would
  // otherwise cover the frame.
  cell.stroke(r.frame, palette.card_stroke, look.stroke_width, look.corner_radius);
}

void draw_section_heading(const gui::Ui& cell, std::string_view text, gui::Color colour, float size) {
  const float s = board_scale(cell.context());
  const std::string drawn = text::visual(text);
  if (drawn.empty()) return;
  const gui::TextStyle style{gui::kProportional, size * s, colour};
  const gui::Vec2 m = cell.measure(drawn, style);
  const gui::Rect r = cell.rect();
  // Right alignment subtracts the measured width, so a Hebrew heading too wide for the cell runs
  // out on the left and keeps its beginning, at the right, in view.
  const float x = text::contains_hebrew(text) ? r.max.x - m.x - 2 : r.min.x + 2;
  const float y = r.center().y - m.y / 2;
  cell.text({x, y}, drawn, style);
}

void draw_section_heading_cell(const gui::Ui& cell, const ThemePalette& palette, std::string_view heading) {
  draw_section_heading(cell, heading, palette.dark ? palette.body_text : palette.heading_band, kSmallTextSize);
}

void draw_heading_label_cell(const gui::Ui& cell, std::optional<std::string_view> heading, const ThemePalette& palette,
                             float s) {
  if (!heading) return;
  cell.centered_label(*heading, {gui::kProportional, 19 * s, palette.heading_band_text}, &visual_line);
}

void draw_headed_panel(const gui::Ui& cell, const ThemePalette& palette, std::string_view heading, bool english) {
  // The lambda captures by reference, which holds because draw_card calls it before returning and
  // does not keep it.
  draw_card(cell, palette, heading, [&](const gui::Ui& body) {
    body.label(english ? "Disabled in settings" : "מושבת בהגדרות",
               {gui::kProportional, kSmallTextSize * board_scale(body.context()), palette.muted_text}, gui::Align::left,
               &visual_line);
  });
}

}  // namespace kavlon::ui
