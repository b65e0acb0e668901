#pragma once
// The two Hayom Yom cards: the Hebrew one of the heritage header and the English one in the
// middle row's right cell (which can give its place to the donations card or the live panel).

#include "gui/paint.h"
#include "ui/board_context.h"
#include "ui/state.h"

namespace kavlon::ui {

// Heritage header, right cell (the donations rule is the row's): the live panel when it is set
// on the Hebrew Hayom Yom place, else the card with the scrolling Hebrew text at 19 s.
void draw_heritage_hayom_yom_he_panel(const gui::Ui& cell, const BoardContext& board, UiState& state);

// Middle row, right cell: donations or live panel in English, else the justified English text.
void draw_hayom_yom_en_panel(const gui::Ui& cell, const BoardContext& board, UiState& state);

}  // namespace kavlon::ui
