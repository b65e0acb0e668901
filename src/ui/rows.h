#pragma once
// The board's content rows drawn by their own files: header, middle and bottom rows. Each is
// given the row's cell of the board strip.

#include "gui/paint.h"
#include "ui/board_context.h"
#include "ui/state.h"

namespace kavlon::ui {

// Returns the clock text's rectangle as painted: the countdown box keeps clear of it.
gui::Rect draw_header_row(const gui::Ui& cell, const BoardContext& board, UiState& state);

void draw_middle_row(const gui::Ui& cell, const BoardContext& board, UiState& state);

void draw_bottom_row(const gui::Ui& cell, const BoardContext& board, UiState& state);

}  // namespace kavlon::ui
