#pragma once
// The two lowest rows of the board: the centred status bar and the moving ticker band.

#include <optional>
#include <string_view>

#include "config/app_config.h"
#include "gui/paint.h"
#include "ui/board_context.h"
#include "ui/state.h"
#include "ui/texture.h"

namespace kavlon::ui {

inline constexpr float kTickerSpeed = 90.0f;  // points per second, right to left, not scaled

void draw_status_bar(const gui::Ui& cell, const BoardContext& board);

// Draws the ticker band, the logo when there is one and the record's ticker text (Hebrew in
// visual order), and moves the text.
void draw_ticker(const gui::Ui& cell, const BoardContext& board, UiState& state);

// The ticker's movement for one frame: restarts at the band's width W when the text's hash
// changed or the offset is unset (exactly 0), moves left by 90 × time_step and restarts at W
// once the text of width g has left the band. Returns the offset to paint at. Pure.
float advance_ticker(UiState& state, std::uint64_t text_hash, float band_width, float text_width, float time_step);

// The logo's rectangle in a band, or none when it is not drawn (height or opacity 0).
std::optional<gui::Rect> compute_logo_rect(gui::Rect band, const Texture& logo, const config::BrandingConfig& branding);

}  // namespace kavlon::ui
