#pragma once
// The heritage theme's date card and painted clock card, and the clock detail lines that the
// masthead's clock section shares.

#include "gui/paint.h"
#include "ui/board_context.h"

namespace kavlon::ui {

void draw_heritage_date_panel(const gui::Ui& cell, const BoardContext& board);
// Returns the clock text's rectangle as painted.
gui::Rect draw_heritage_clock_panel(const gui::Ui& cell, const BoardContext& board);
// The detail lines filling `cell`; the countdown line only when `show_countdown`.
void draw_clock_detail_lines(const gui::Ui& cell, const BoardContext& board, bool show_countdown, float s);

}  // namespace kavlon::ui
