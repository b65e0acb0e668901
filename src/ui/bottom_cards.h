#pragma once
// The bottom row's own cards: Tehillim (left), daily study (centre), yahrzeits (right).

#include <string_view>

#include "gui/paint.h"
#include "ui/board_context.h"
#include "ui/state.h"

namespace kavlon::ui {

void tehillim_panel(const gui::Ui& cell, const BoardContext& board, UiState& state);

void shiurei_limud_panel(const gui::Ui& cell, const BoardContext& board, UiState& state);
// The study table for `text` at base size `size` and no less than the readable text size,
// filling `cell`; rows that do not fit scroll by `scroll`.
void auto_scrolling_daily_study(const gui::Ui& cell, const BoardContext& board, std::string_view text, float size,
                                AutoScrollState& scroll);

void mispalelim_panel(const gui::Ui& cell, const BoardContext& board, UiState& state);
// One yahrzeit column in its framed box.
void mispalelim_box(const gui::Ui& cell, const BoardContext& board, std::string_view area_name, std::string_view text,
                    AutoScrollState& scroll);

}  // namespace kavlon::ui
