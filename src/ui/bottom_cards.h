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
                         config::DisplayLanguage language);
// The study table for `text` at base size `size`, filling `cell`.
void auto_scrolling_daily_study(const gui::Ui& cell, const ThemePalette& palette, std::string_view text, float size);

void mispalelim_panel(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data, UiState& state,
                      config::DisplayLanguage language, float time_step, float scroll_speed);
// One yahrzeit column in its framed box.
void mispalelim_box(const gui::Ui& cell, const ThemePalette& palette, std::string_view area_name, std::string_view text,
                    AutoScrollState& scroll, float time_step, float scroll_speed);

}  // namespace kavlon::ui
