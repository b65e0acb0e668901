/*
 * Draws the Tehillim card in one of two ways, chosen anew from the text on each call: the short
 * form as one large centred line, anything else as right-aligned scrolling text that works with
 * the state in UiState::tehillim_scroll.
 */
#include "base/white_space.h"
#include "gui/fonts.h"
#include "text/visual.h"
#include "ui/auto_scroll.h"
#include "ui/bottom_cards.h"
#include "ui/card.h"
#include "ui/scale.h"
#include "ui/tehillim_text.h"

namespace kavlon::ui {

void draw_tehillim_panel(const gui::Ui& cell, const BoardContext& board, UiState& state) {
  const float s = board_scale(cell.context());
  const std::string& tehillim = board.data.tehillim;
  draw_card(cell, board.palette, tehillim_heading(board.english()), [&](const gui::Ui& body) {
    if (is_tehillim_short_form(tehillim)) {
      body.centered_label(trim_white_space(tehillim), {gui::kProportional, 46 * s, board.palette.body_text}, &text::visual);
      // Returns from the body callback only, leaving tehillim_scroll as it was.
      return;
    }
    draw_auto_scrolling_text(body, "tehillim", board, tehillim, gui::Align::right, state.tehillim_scroll, 20 * s,
                             TextOrder::visual);
  });
}

}  // namespace kavlon::ui
