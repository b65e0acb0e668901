#pragma once
// The board's content rows drawn by their own files: header, middle and bottom rows. Each is
// given the row's cell of the board strip.

#include "config/app_config.h"
#include "data/display_data.h"
#include "gui/paint.h"
#include "ui/state.h"
#include "ui/texture.h"
#include "ui/theme.h"

namespace kavlon::ui {

// Returns the clock text's rectangle as painted: the countdown box keeps clear of it.
gui::Rect header_row(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data, UiState& state,
                     config::DisplayLanguage language, const config::ExperimentalConfig& experimental,
                     const config::PaymentsConfig& payments, const BoardTextures& textures, float time_step,
                     float scroll_speed);

void middle_row(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data, UiState& state,
                config::DisplayLanguage language, const config::ExperimentalConfig& experimental,
                const config::PaymentsConfig& payments, const BoardTextures& textures, float time_step,
                float scroll_speed);

void bottom_row(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data, UiState& state,
                config::DisplayLanguage language, const config::PaymentsConfig& payments,
                const BoardTextures& textures, float time_step, float scroll_speed);

}  // namespace kavlon::ui
