#pragma once
// A board context for drawing one card or text on its own, outside a whole board.

#include "ui/board_context.h"

namespace kavlon::ui::testing {

// An empty record, the default configuration and no textures, with `palette` and the given
// motion (seconds since the previous frame, scroll speed multiplier).
inline BoardContext card_context(const ThemePalette& palette, float time_step, float scroll_speed) {
  static const data::DisplayData data{};
  static const config::PaymentsConfig payments{};
  static const config::ExperimentalConfig experimental{};
  static const config::BrandingConfig branding{};
  static const BoardTextures textures{};
  return BoardContext{.data = data,
                      .payments = payments,
                      .experimental = experimental,
                      .branding = branding,
                      .textures = textures,
                      .palette = palette,
                      .time_step = time_step,
                      .scroll_speed = scroll_speed};
}

}  // namespace kavlon::ui::testing
