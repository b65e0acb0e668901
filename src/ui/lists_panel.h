#pragma once
// The centre cell of the middle row: the zmanim, tefillos and classes lists, as three heritage
// cards or as sections of one dark panel with a title row.

#include <string_view>
#include <vector>

#include "data/display_data.h"
#include "gui/paint.h"
#include "ui/board_context.h"
#include "ui/state.h"
#include "ui/theme.h"

namespace kavlon::ui {

// `state` keeps each list's scroll position; the context's time step and scroll speed move it.
void draw_center_lists_panel(const gui::Ui& cell, const BoardContext& board, UiState& state);
// The dark panel's title row: dot, title (visual order), rule.
void draw_command_center_title(const gui::Ui& cell, const ThemePalette& palette, std::string_view text);
// One list as a heritage card.
void draw_heritage_list_panel(const gui::Ui& cell, const BoardContext& board, std::string_view heading,
                              const std::vector<data::TimeLabel>& rows, ListScrollState& scroll);
// One list as a section of the dark panel.
void draw_schedule_section(const gui::Ui& cell, const BoardContext& board, std::string_view heading,
                           const std::vector<data::TimeLabel>& rows, ListScrollState& scroll);
// The rows, filling `cell` at no less than the readable text size, moved a row at a time by
// `scroll` when they do not fit, the highlighted row always in view; nothing for an empty list
// (the scroll state is then left as it is).
void draw_list_body(const gui::Ui& cell, const BoardContext& board, const std::vector<data::TimeLabel>& rows,
                    ListScrollState& scroll);

}  // namespace kavlon::ui
