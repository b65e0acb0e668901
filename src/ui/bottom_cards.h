#pragma once
// The bottom row's own cards: Tehillim (left), daily study (centre), yahrzeits (right).

#include <string_view>

#include "config/app_config.h"
#include "data/display_data.h"
#include "gui/paint.h"
#include "ui/state.h"
#include "ui/theme.h"

namespace kavlon::ui {

void tehillim_panel(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data, UiState& state,
                    config::DisplayLanguage language, float time_step, float scroll_speed);

void shiurei_limud_panel(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data,
                         config::DisplayLanguage language, UiState& state, float time_step, float scroll_speed);
// The study table for `text` at base size `size` and no less than the readable text size,
// filling `cell`; rows that do not fit scroll by `scroll`.
void auto_scrolling_daily_study(const gui::Ui& cell, const ThemePalette& palette, std::string_view text, float size,
                                AutoScrollState& scroll, float time_step, float scroll_speed);

void mispalelim_panel(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data, UiState& state,
                      config::DisplayLanguage language, float time_step, float scroll_speed);
// One yahrzeit column in its framed box.
void mispalelim_box(const gui::Ui& cell, const ThemePalette& palette, std::string_view area_name, std::string_view text,
                    AutoScrollState& scroll, float time_step, float scroll_speed);

}  // namespace kavlon::ui
