#pragma once
// The heritage theme's date card and painted clock card, and the clock detail lines that the
// masthead's clock section shares.

#include "data/display_data.h"
#include "gui/paint.h"
#include "ui/theme.h"

namespace kavlon::ui {

void heritage_date_panel(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data);
// Returns the clock text's rectangle as painted.
gui::Rect heritage_clock_panel(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data);
// The detail lines filling `cell`; the countdown line only when `show_countdown`.
void render_clock_detail_lines(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data,
                               bool show_countdown, float s);

}  // namespace kavlon::ui
