#pragma once
// The masthead of every theme but heritage: one framed band with three sections (date, clock,
// Hebrew Hayom Yom), each inside its own margins, the first two ending in a faint divider.

#include <functional>
#include <string_view>

#include "gui/paint.h"
#include "ui/board_context.h"
#include "ui/state.h"
#include "ui/theme.h"

namespace kavlon::ui {

// One section in `cell`: 18 × 14 point margins around `body`, then the divider when asked.
void draw_masthead_section(const gui::Ui& cell, const ThemePalette& palette, bool divider,
                           const std::function<void(const gui::Ui&)>& body);
// The accent dot and small label a section begins with; returns the row's height.
float draw_masthead_label(const gui::Ui& cell, const ThemePalette& palette, std::string_view text);

void draw_left_header_panel(const gui::Ui& cell, const BoardContext& board);
// Returns the clock text's rectangle as painted.
gui::Rect draw_center_header_panel(const gui::Ui& cell, const BoardContext& board);
void draw_right_header_panel(const gui::Ui& cell, const BoardContext& board, UiState& state);

// The left section's heading size: from 46 s down in steps of 2 to 16 s until it fits `width`.
float compute_masthead_heading_size(float s, float width, const std::function<float(float)>& measure);

}  // namespace kavlon::ui
