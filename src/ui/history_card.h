#pragma once
// The Jewish history card of the middle row's left cell: styled simple HTML when the entry has
// it, else the plain text justified (English) or in visual order (Hebrew).

#include "config/app_config.h"
#include "data/display_data.h"
#include "gui/paint.h"
#include "ui/state.h"
#include "ui/theme.h"

namespace kavlon::ui {

void left_info_panel(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data, UiState& state,
                     config::DisplayLanguage language, float time_step, float scroll_speed);

}  // namespace kavlon::ui
