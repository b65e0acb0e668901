/*
 * Paints the heritage date and clock cards from boxes, sizes and shapes that the layout functions
 * compute beforehand. Hebrew strings stay in logical order until a label is drawn, when
 * text::visual reorders them. The detail lines fill whatever cell they are given, so the clock
 * card simply passes the lower part of its own shape.
 */
#include "ui/heritage_cards.h"

#include "gui/fonts.h"
#include "text/visual.h"
#include "ui/card.h"
#include "ui/heritage_layout.h"
#include "ui/scale.h"

namespace kavlon::ui {

void draw_clock_detail_lines(const gui::Ui& cell, const BoardContext& board, bool show_countdown, float s) {
  for (const DetailLine& l : compute_clock_detail_lines(board.data, show_countdown, s, cell.rect(), board.palette)) {
    cell.child(l.box).centered_label(l.text, {gui::kProportional, l.size, l.color}, &text::visual);
  }
}

void draw_heritage_date_panel(const gui::Ui& cell, const BoardContext& board) {
  const ThemePalette& palette = board.palette;
  const data::DisplayData& data = board.data;
  const float s = board_scale(cell.context());
  draw_card(cell, palette, std::string_view(data.weekday_en), [&](const gui::Ui& body) {
    const std::string heading = date_heading_he(data);
    // Used for measuring only, so that the fitted width is that of the form actually drawn. The
    // texts array below keeps the logical heading, because the label applies text::visual itself
    // and would otherwise reorder it twice.
    const std::string heading_visual = text::visual(heading);
    const DateCardRows rows = compute_date_card_rows(body.rect(), s, [&](float z) {
      return body.fonts().measure(gui::kProportional, z, heading_visual).x;
    });
    const std::string_view texts[] = {heading, data.hebrew_date, data.gregorian_date};
    for (int i = 0; i < 3; ++i) {
      // The first two rows are reordered for display; the civil date in the third is drawn as it
      // stands.
      body.child(rows.boxes[i]).centered_label(texts[i], {gui::kProportional, rows.sizes[i], palette.body_text},
                                               i < 2 ? &text::visual : nullptr);
    }
  });
}

gui::Rect draw_heritage_clock_panel(const gui::Ui& cell, const BoardContext& board) {
  const ThemePalette& palette = board.palette;
  const data::DisplayData& data = board.data;
  const float s = board_scale(cell.context());
  const ClockShapes c = compute_clock_shapes(cell.rect(), s);
  cell.fill(c.body, palette.feature_fill);
  cell.fill_convex(c.left_peak, palette.feature_fill);
  cell.fill_convex(c.right_peak, palette.feature_fill);
  // Painted after the peaks because it overlaps their inner slopes; in the reverse order they
  // would cover its ends.
  cell.fill_convex(c.band, palette.heading_band);
  const gui::TextStyle style{gui::kProportional, c.clock_size, palette.heading_band_text};
  const gui::Vec2 m = cell.measure(data.clock, style);
  // Text is placed by its top left corner, hence the centre less half the measured size. The
  // returned rectangle is built from the same position and size.
  const gui::Vec2 clock_pos{c.clock_center.x - m.x / 2, c.clock_center.y - m.y / 2};
  cell.text(clock_pos, data.clock, style);
  // Passing false leaves the countdown out of this card even when the data holds one.
  draw_clock_detail_lines(cell.child(c.detail_area), board, false, s);
  return {clock_pos, {clock_pos.x + m.x, clock_pos.y + m.y}};
}

}  // namespace kavlon::ui
