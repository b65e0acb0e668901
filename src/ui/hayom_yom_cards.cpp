/*
 * Draws the two Hayom Yom texts as cards, each after testing whether the configuration gives its
 * place to something else and returning early if so. The texts come from the board context, while
 * what must last between frames, the scroll positions and the justified English text, lives in the
 * UiState. The Hebrew text is scrolled as it is in visual order, whereas the English text is
 * justified first.
 */
#include "ui/hayom_yom_cards.h"

#include "ui/auto_scroll.h"
#include "ui/card.h"
#include "ui/donations_card.h"
#include "ui/header_live_panel.h"
#include "ui/middle_choice.h"
#include "ui/scale.h"

namespace kavlon::ui {

void draw_heritage_hayom_yom_he_panel(const gui::Ui& cell, const BoardContext& board, UiState& state) {
  const config::ExperimentalConfig& experimental = board.experimental;
  if (experimental.web_embed_enabled && experimental.web_embed_replace == config::WebEmbedReplacePanel::hayom_yom_hebrew) {
    draw_live_panel(cell, board.palette, state, experimental, board.english());
    return;
  }
  const float s = board_scale(cell.context());
  draw_card(cell, board.palette, std::string_view(board.data.hayom_yom_he_title), [&](const gui::Ui& body) {
    draw_auto_scrolling_text(body, "hayom_yom_he", board, board.data.hayom_yom_he, gui::Align::right,
                             state.hayom_yom_he_scroll, 19 * s, TextOrder::visual);
  });
}

void draw_hayom_yom_en_panel(const gui::Ui& cell, const BoardContext& board, UiState& state) {
  switch (choose_middle_right(board.payments, board.experimental)) {
    case PlaceCard::donations: draw_payment_panel(cell, board, true); return;
    // The literal true gives an English title whatever board.english() says, unlike the Hebrew
    // panel above, which follows the board's language.
    case PlaceCard::live_panel: draw_live_panel(cell, board.palette, state, board.experimental, true); return;
    default: break;
  }
  const float s = board_scale(cell.context());
  draw_card(cell, board.palette, std::string_view(board.data.hayom_yom_en_title), [&](const gui::Ui& body) {
    const float size = 18 * s;
    // Must come before the drawing call, which reads the text prepared here. Both calls need the
    // same size, or the lines would be justified for type of another width.
    state.hayom_yom_en_justify.update(body, board.data.hayom_yom_en, size);
    draw_auto_scrolling_text(body, "hayom_yom_en", board, state.hayom_yom_en_justify.text, gui::Align::left,
                             state.hayom_yom_en_scroll, size);
  });
}

}  // namespace kavlon::ui
