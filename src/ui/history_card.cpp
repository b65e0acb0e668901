/*
 * Draws the Jewish history entry as a scrolling card in one of three ways, as chosen by
 * choose_history_body. The three share one scroll state and one area name, while the HTML layout
 * and the justified text each have their own cache in the UiState.
 */
#include "ui/history_card.h"

#include "ui/auto_scroll.h"
#include "ui/card.h"
#include "ui/history_text.h"
#include "ui/html_area.h"
#include "ui/middle_choice.h"
#include "ui/scale.h"

namespace kavlon::ui {

void draw_left_info_panel(const gui::Ui& cell, const BoardContext& board, UiState& state) {
  const float s = board_scale(cell.context());
  draw_card(cell, board.palette, history_heading(board.english()), [&](const gui::Ui& body) {
    const float size = kSmallTextSize * s;
    // The text is a view of the board's strings or of a fixed message, so it serves this draw but
    // must not be stored in the state.
    const HistoryBody b = choose_history_body(board.data, board.language);
    switch (b.kind) {
      case HistoryBody::Kind::html:
        // Created at the first HTML entry and then kept, so that later frames can reuse its
        // layout.
        if (!state.jewish_history_html_cache) state.jewish_history_html_cache.emplace();
        draw_auto_scrolling_rich_html_cached(body, "jewish_history_left", board, b.text,
                                             *state.jewish_history_html_cache, state.jewish_history_scroll, size);
        return;
      case HistoryBody::Kind::justified_left:
        // Has to run first, because the drawing call reads the text it prepares.
        state.jewish_history_justify.update(body, b.text, size);
        draw_auto_scrolling_text(body, "jewish_history_left", board, state.jewish_history_justify.text,
                                 gui::Align::left, state.jewish_history_scroll, size);
        return;
      case HistoryBody::Kind::visual_right:
        draw_auto_scrolling_text(body, "jewish_history_left", board, b.text, gui::Align::right,
                                 state.jewish_history_scroll, size, TextOrder::visual);
        return;
    }
  });
}

}  // namespace kavlon::ui
