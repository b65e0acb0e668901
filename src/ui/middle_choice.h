#pragma once
// Which card each side cell of the middle row shows. Pure.

#include <array>

#include "config/app_config.h"
#include "gui/geometry.h"
#include "ui/header_choice.h"

namespace kavlon::ui {

// Left cell: donations (even with the history card switched off), else the switched-off
// notice when the history card is off (the live panel is not shown then), else the live
// panel, else the Jewish history card.
PlaceCard choose_middle_left(const config::PaymentsConfig& payments, const config::ExperimentalConfig& experimental,
                             bool show_jewish_history);

// Right cell: donations, else the live panel, else the English Hayom Yom card (it has no
// switch of its own). Both replacements are in English whatever the board's language.
PlaceCard choose_middle_right(const config::PaymentsConfig& payments, const config::ExperimentalConfig& experimental);

// The middle row's cells, left to right: a quarter of the width, the rest, a quarter.
std::array<gui::Rect, 3> compute_middle_cells(gui::Rect row, float gap);

// "Jewish History" / "יהדות בהיסטוריה" (logical order).
std::string_view history_heading(bool english);

}  // namespace kavlon::ui
