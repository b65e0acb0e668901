#pragma once
// The bottom row's cells (Tehillim, daily study, yahrzeits) and which of them, if any, the
// donations card takes. Pure.

#include <array>
#include <optional>

#include "config/app_config.h"
#include "gui/geometry.h"

namespace kavlon::ui {

enum class BottomCell { tehillim = 0, daily_study = 1, yahrzeits = 2 };

// The cell the donations card takes, or none (payments off, or it replaces a card of another
// row).
std::optional<BottomCell> choose_bottom_donations(const config::PaymentsConfig& payments);

// 0.20 of the row, the remainder (never below 0), 0.24 of the row; `gap` apart.
std::array<gui::Rect, 3> compute_bottom_cells(gui::Rect row, float gap);

}  // namespace kavlon::ui
