/*
 * Lays out the header row in one of two looks and hands each cell to its own drawing function. The
 * heritage look draws three separate cards, while the other draws three sections inside one filled
 * and stroked frame. Either way the caller gets back the clock rectangle reported by the centre
 * cell.
 */
#include "ui/donations_card.h"
#include "ui/hayom_yom_cards.h"
#include "ui/header_choice.h"
#include "ui/heritage_cards.h"
#include "ui/masthead_sections.h"
#include "ui/rows.h"

namespace kavlon::ui {

gui::Rect draw_header_row(const gui::Ui& cell, const BoardContext& board, UiState& state) {
  const ThemePalette& palette = board.palette;
  const auto c = compute_header_cells(cell.rect(), palette.is_heritage, kItemSpacing.x);
  if (palette.is_heritage) {
    draw_heritage_date_panel(cell.child(c[0]), board);
    const gui::Rect clock = draw_heritage_clock_panel(cell.child(c[1]), board);
    const gui::Ui right = cell.child(c[2]);
    if (choose_header_right(board.payments, board.experimental) == PlaceCard::donations) {
      draw_payment_panel(right, board, board.english());
    } else {
      draw_heritage_hayom_yom_he_panel(right, board, state);
    }
    return clock;
  }
  const gui::Rect frame = compute_masthead_frame(cell.rect());
  cell.fill(frame, palette.feature_fill, 12);
  // The cells in c already lie inside this frame, because compute_header_cells takes off the same
  // margin when the look is not heritage.
  const gui::Ui inside = cell.child(frame);
  draw_masthead_section(inside.child(c[0]), palette, true,
                        [&](const gui::Ui& ui) { draw_left_header_panel(ui, board); });
  // Assigned inside the next callback through its reference capture, so it has its value only once
  // that section has been drawn.
  gui::Rect clock;
  draw_masthead_section(inside.child(c[1]), palette, true,
                        [&](const gui::Ui& ui) { clock = draw_center_header_panel(ui, board); });
  draw_masthead_section(inside.child(c[2]), palette, false,
                        [&](const gui::Ui& ui) { draw_right_header_panel(ui, board, state); });
  // Stroked last, so the border lies over whatever the sections paint at the edge.
  cell.stroke(frame, gui::scale_premultiplied(palette.accent, 0.65f), 1.5f, 12);
  return clock;
}

}  // namespace kavlon::ui
