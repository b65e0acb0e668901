#pragma once
// The bottom row's own cards: Tehillim (left), daily study (centre), yahrzeits (right).

#include <string_view>

#include "gui/paint.h"
#include "ui/board_context.h"
#include "ui/state.h"

namespace kavlon::ui {

void draw_tehillim_panel(const gui::Ui& cell, const BoardContext& board, UiState& state);

void draw_shiurei_limud_panel(const gui::Ui& cell, const BoardContext& board, UiState& state);
// The study table for `text` at base size `size` and no less than the readable text size,
// filling `cell`; rows that do not fit move a row at a time by `scroll`.
void draw_auto_scrolling_daily_study(const gui::Ui& cell, const BoardContext& board, std::string_view text, float size,
                                     ListScrollState& scroll);

// The yahrzeit names in two boxes side by side, or in one box across the card when only one
// column has names; the message alone when neither has.
void draw_mispalelim_panel(const gui::Ui& cell, const BoardContext& board, UiState& state);
// One yahrzeit column in its framed box.
void draw_mispalelim_box(const gui::Ui& cell, const BoardContext& board, std::string_view area_name,
                         std::string_view text, AutoScrollState& scroll);

}  // namespace kavlon::ui
