#pragma once
// The optional row between the middle and bottom rows: the Daily Thought and the Laws and
// Customs cards.

#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "data/display_data.h"
#include "gui/paint.h"
#include "ui/state.h"
#include "ui/theme.h"

namespace kavlon::ui {

// Called only when at least one card is switched on.
void optional_panels_row(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data,
                         UiState& state, config::DisplayLanguage language, bool show_daily_thought, bool show_laws,
                         float time_step, float scroll_speed);

void optional_text_panel(const gui::Ui& cell, const ThemePalette& palette, config::DisplayLanguage language,
                         std::string_view heading, std::string_view text, std::string_view area_name,
                         AutoScrollState& scroll_state, float time_step, float scroll_speed);

// The cells of the row: one per card switched on, each half (or all) of the row's width,
// separated by 8 points. With both cards the right one takes what is left after the first
// cell and the gap, so both fit the row instead of the right one running 8 points past it.
std::vector<gui::Rect> compute_optional_cells(gui::Rect row, int cards);

}  // namespace kavlon::ui
