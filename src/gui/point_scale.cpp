#include "gui/point_scale.h"

#include <algorithm>

namespace kavlon::gui {

PointScale compute_point_scale(Vec2 screen, Vec2 window, Vec2 drawable) {
  if (window.x <= 0 || window.y <= 0 || drawable.x <= 0 || drawable.y <= 0) return {};
  // SDL reports a content scale as a drawable larger than the window (Wayland, macOS); a
  // rounding pixel does not count as one.
  const float content = std::min(drawable.x / window.x, drawable.y / window.y);
  if (content > 1.01f) return {content, 1};
  const float w = std::max(screen.x, drawable.x), h = std::max(screen.y, drawable.y);
  const float ppp = std::max(1.0f, std::min(w / kReferenceScreen.x, h / kReferenceScreen.y));
  return {ppp, ppp};
}

}  // namespace kavlon::gui
