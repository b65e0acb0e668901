/*
 * Paints the bottom row by splitting its cell in three, asking which cell the donations card
 * takes, and giving the others their own cards.
 */
#include "ui/bottom_cards.h"
#include "ui/bottom_choice.h"
#include "ui/donations_card.h"
#include "ui/rows.h"

namespace kavlon::ui {

void draw_bottom_row(const gui::Ui& cell, const BoardContext& board, UiState& state) {
  const auto cells = compute_bottom_cells(cell.rect(), kItemSpacing.x);
  const std::optional<BottomCell> donations = choose_bottom_donations(board.payments);
  for (BottomCell which : {BottomCell::tehillim, BottomCell::daily_study, BottomCell::yahrzeits}) {
    // The enumerator doubles as the index, so BottomCell's values must follow the order of
    // compute_bottom_cells.
    const gui::Ui ui = cell.child(cells[static_cast<std::size_t>(which)]);
    // An empty optional equals no enumerator, so without donations the switch handles all three
    // cells.
    if (donations == which) {
      draw_payment_panel(ui, board, board.english());
      continue;
    }
    switch (which) {
      case BottomCell::tehillim: draw_tehillim_panel(ui, board, state); break;
      case BottomCell::daily_study: draw_shiurei_limud_panel(ui, board, state); break;
      case BottomCell::yahrzeits: draw_mispalelim_panel(ui, board, state); break;
    }
  }
}

}  // namespace kavlon::ui
