#pragma once
// The seam to the live-stream subsystem: the live panel that can take a board card's place.
// The panel, its player and its state belong to that subsystem; the board only decides where
// the panel goes and with which title.

#include <string>
#include <string_view>

#include "config/app_config.h"
#include "gui/paint.h"

namespace kavlon::ui {

struct ThemePalette;
struct UiState;

// The inline video's state, kept in UiState::inline_video; idle when default-constructed.
// Only the live panel reads or changes it.
struct NativeInlineVideoState {
  bool active = false;
};

// Draws the live panel filling `cell`: a board card headed by `title` with the stream in its
// body. Never fails: problems with the stream show inside the panel.
void web_embed_panel(const gui::Ui& cell, const ThemePalette& palette, UiState& state, std::string_view title,
                     std::string_view url, config::WebEmbedKind kind, bool autoplay, bool muted, bool english,
                     const config::ExperimentalConfig& experimental);

}  // namespace kavlon::ui
