/*
 * Turns the window size into the board scale and keeps derived margins, positions and speeds
 * within their limits.
 */
#include "ui/scale.h"

#include <algorithm>
#include <cmath>

namespace kavlon::ui {

float compute_scale(gui::Vec2 window) {
  return std::clamp(std::min(window.x / 1280.0f, window.y / 720.0f), 0.5f, 1.45f);
}

float board_scale(const gui::Context& ctx) { return compute_scale(ctx.display_size()); }

float scaled_margin(float v, float s) { return std::clamp(std::round(v * s), -128.0f, 127.0f); }

float snap_to_pixels(float points, float pixels_per_point) {
  const float k = pixels_per_point > 0 && std::isfinite(pixels_per_point) ? pixels_per_point : 1.0f;
  // At 2 pixels per point, 10.3 becomes 20.6 pixels, rounds to 21 and returns as 10.5 points.
  return std::round(points * k) / k;
}

float clamp_scroll_speed(float multiplier) {
  if (!(multiplier >= 0.1f)) return 0.1f;  // NaN too
  return std::min(multiplier, 3.0f);
}

}  // namespace kavlon::ui
