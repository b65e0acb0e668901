#pragma once
// The one place the board calls the live panel from: the header's Hebrew Hayom Yom place and
// both side cells of the middle row come here, so the live-stream subsystem has a single
// call site to serve.

#include "config/app_config.h"
#include "gui/paint.h"
#include "ui/state.h"
#include "ui/theme.h"

namespace kavlon::ui {

// Draws the live panel filling `cell`, titled by the preset found in the stream address and
// by `english`.
void live_panel(const gui::Ui& cell, const ThemePalette& palette, UiState& state,
                const config::ExperimentalConfig& experimental, bool english);

}  // namespace kavlon::ui
