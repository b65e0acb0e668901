#pragma once
// The two Hayom Yom cards: the Hebrew one of the heritage header and the English one in the
// middle row's right cell (which can give its place to the donations card or the live panel).

#include "config/app_config.h"
#include "data/display_data.h"
#include "gui/paint.h"
#include "ui/state.h"
#include "ui/texture.h"
#include "ui/theme.h"

namespace kavlon::ui {

// Heritage header, right cell (the donations rule is the row's): the live panel when it is set
// on the Hebrew Hayom Yom place, else the card with the scrolling Hebrew text at 19 s.
void heritage_hayom_yom_he_panel(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data,
                                 UiState& state, config::DisplayLanguage language,
                                 const config::ExperimentalConfig& experimental, float time_step, float scroll_speed);

// Middle row, right cell: donations or live panel in English, else the justified English text.
void hayom_yom_en_panel(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data,
                        UiState& state, config::DisplayLanguage language,
                        const config::ExperimentalConfig& experimental, const config::PaymentsConfig& payments,
                        const BoardTextures& textures, float time_step, float scroll_speed);

}  // namespace kavlon::ui
