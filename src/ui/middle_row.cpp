/*
 * Draws the middle row by splitting it into three cells and handing each to its panel. Only the
 * left cell's card is chosen here; the centre and right cells go straight to their own functions.
 * The same `state` passes through, keeping scrolling and live panel data between frames.
 */
#include "ui/card.h"
#include "ui/donations_card.h"
#include "ui/hayom_yom_cards.h"
#include "ui/header_live_panel.h"
#include "ui/history_card.h"
#include "ui/lists_panel.h"
#include "ui/middle_choice.h"
#include "ui/rows.h"

namespace kavlon::ui {

void draw_middle_row(const gui::Ui& cell, const BoardContext& board, UiState& state) {
  const bool english = board.english();
  const auto c = compute_middle_cells(cell.rect(), kItemSpacing.x);
  const gui::Ui left = cell.child(c[0]);
  switch (choose_middle_left(board.payments, board.experimental, board.data.show_jewish_history_panel)) {
    case PlaceCard::donations: draw_payment_panel(left, board, english); break;
    // The notice keeps the history heading, so the cell still says which card is off.
    case PlaceCard::disabled_notice: draw_headed_panel(left, board.palette, history_heading(english), english); break;
    case PlaceCard::live_panel: draw_live_panel(left, board.palette, state, board.experimental, english); break;
    case PlaceCard::own_card: draw_left_info_panel(left, board, state); break;
  }
  draw_center_lists_panel(cell.child(c[1]), board, state);
  draw_hayom_yom_en_panel(cell.child(c[2]), board, state);
}

}  // namespace kavlon::ui
