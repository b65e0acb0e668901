/*
 * Draws the yahrzeits card as one or two bordered, self-scrolling text boxes, or as a muted
 * message when both texts are blank. The card's body callback chooses the layout by which columns
 * hold more than white space, then hands each shown column to the box painter with its own area
 * name and its own scroll state from the caller's UiState.
 */
#include "base/white_space.h"
#include "gui/fonts.h"
#include "gui/layout.h"
#include "text/visual.h"
#include "ui/auto_scroll.h"
#include "ui/bottom_cards.h"
#include "ui/card.h"
#include "ui/scale.h"
#include "ui/yahrzeits_text.h"

namespace kavlon::ui {

// The border is stroked last so that it lies over the fill and the text. The inset of 10 is not
// multiplied by the board scale, while the text size is.
void draw_mispalelim_box(const gui::Ui& cell, const BoardContext& board, std::string_view area_name,
                         std::string_view text, AutoScrollState& scroll) {
  const ThemePalette& palette = board.palette;
  const float s = board_scale(cell.context());
  const gui::Rect r = cell.rect();
  cell.fill(r, palette.card_fill, 6);
  draw_auto_scrolling_text(cell.child(r.shrunk(10)), area_name, board, text, gui::Align::center, scroll, kSmallTextSize * s,
                           TextOrder::visual);
  cell.stroke(r, palette.card_stroke, 1, 6);
}

void draw_mispalelim_panel(const gui::Ui& cell, const BoardContext& board, UiState& state) {
  const bool english = board.english();
  const float s = board_scale(cell.context());
  draw_card(cell, board.palette, yahrzeits_heading(english), [&](const gui::Ui& body) {
    const YahrzeitColumns cols = compute_yahrzeit_columns(board.data.mispalelim);
    if (cols.empty) {
      body.centered_label(yahrzeits_empty_message(english), {gui::kProportional, 20 * s, board.palette.muted_text},
                          &text::visual);
      return;
    }
    // Trimming only decides what counts as filled; the box gets the untrimmed text. With {" ",
    // "Name"} left is false and right is true, so the right column takes the whole body.
    const bool left = !trim_white_space(cols.left).empty();
    const bool right = !trim_white_space(cols.right).empty();
    // One column filled: one box across the card, rather than a second, empty frame beside it.
    if (left != right) {
      if (left) {
        draw_mispalelim_box(body, board, "mispalelim_left", cols.left, state.mispalelim_left_scroll);
      } else {
        draw_mispalelim_box(body, board, "mispalelim_right", cols.right, state.mispalelim_right_scroll);
      }
      return;
    }
    // Both columns are filled here, as the both-blank case has returned above.
    const gui::StripSize sizes[] = {gui::StripSize::relative(0.5f), gui::StripSize::remainder()};
    const auto c = gui::compute_strip(body.rect(), gui::Axis::horizontal, sizes, kItemSpacing.x);
    draw_mispalelim_box(body.child(c[0]), board, "mispalelim_left", cols.left, state.mispalelim_left_scroll);
    draw_mispalelim_box(body.child(c[1]), board, "mispalelim_right", cols.right, state.mispalelim_right_scroll);
  });
}

}  // namespace kavlon::ui
