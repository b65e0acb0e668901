#pragma once
// What the board's rows and cards read while one frame is drawn, gathered in one value.

#include "config/app_config.h"
#include "data/display_data.h"
#include "ui/texture.h"
#include "ui/theme.h"

namespace kavlon::ui {

// Built once per frame by the board and passed by const reference down to every row and card.
// It refers to what the caller of the board owns, so it never outlives the frame. The board's
// state between frames (UiState) travels beside it, as the one thing the cards change.
struct BoardContext {
  const data::DisplayData& data;
  const config::PaymentsConfig& payments;
  const config::ExperimentalConfig& experimental;
  const config::BrandingConfig& branding;
  const BoardTextures& textures;
  ThemePalette palette;
  config::DisplayLanguage language = config::DisplayLanguage::hebrew;
  float time_step = 0;     // seconds since the previous frame: moves the scrolling texts and the ticker
  float scroll_speed = 1;  // the scrolling texts' speed multiplier, held to its range

  bool english() const { return language == config::DisplayLanguage::english; }
};

}  // namespace kavlon::ui
