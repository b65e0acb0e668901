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
// by `english`, from `state.live_panel`.
void draw_live_panel(const gui::Ui& cell, const ThemePalette& palette, UiState& state,
                     const config::ExperimentalConfig& experimental, bool english);

// Whether the board draws the live panel in one of its places: the header's Hebrew Hayom Yom
// place or a side cell of the middle row, after the donations card and the switched-off
// history notice have had their say. `show_jewish_history` is the display data's switch.
// Pure; the frame loop asks it before drawing, to tell the video whether it is seen.
bool compute_live_panel_shown(const config::PaymentsConfig& payments, const config::ExperimentalConfig& experimental,
                              bool show_jewish_history);

}  // namespace kavlon::ui
