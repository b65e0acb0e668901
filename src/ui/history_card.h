#pragma once
// The Jewish history card of the middle row's left cell: styled simple HTML when the entry has
// it, else the plain text justified (English) or in visual order (Hebrew).

#include "gui/paint.h"
#include "ui/board_context.h"
#include "ui/state.h"

namespace kavlon::ui {

void draw_left_info_panel(const gui::Ui& cell, const BoardContext& board, UiState& state);

}  // namespace kavlon::ui
