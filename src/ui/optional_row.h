#pragma once
// The optional row between the middle and bottom rows: the Daily Thought and the Laws and
// Customs cards.

#include <string_view>
#include <vector>

#include "gui/paint.h"
#include "ui/board_context.h"
#include "ui/state.h"

namespace kavlon::ui {

// Called only when at least one card is switched on.
void draw_optional_panels_row(const gui::Ui& cell, const BoardContext& board, UiState& state, bool show_daily_thought,
                              bool show_laws);

void draw_optional_text_panel(const gui::Ui& cell, const BoardContext& board, std::string_view heading,
                              std::string_view text, std::string_view area_name, AutoScrollState& scroll_state);

// The cells of the row: one per card switched on, each half (or all) of the row's width,
// separated by 8 points. With both cards the right one takes what is left after the first
// cell and the gap, so both fit the row instead of the right one running 8 points past it.
std::vector<gui::Rect> compute_optional_cells(gui::Rect row, int cards);

}  // namespace kavlon::ui
