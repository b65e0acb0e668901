/*
 * Scales a colour's strength by way of its premultiplied form.
 */
#include "gui/geometry.h"

#include <cmath>

namespace kavlon::gui {

Color scale_premultiplied(Color c, float f) {
  const Color pm = to_premultiplied(c);
  auto sc = [f](std::uint8_t v) {
    const float x = std::floor(static_cast<float>(v) * f + 0.5f);
    // Clamped before the cast, since converting an out-of-range float is undefined.
    return static_cast<std::uint8_t>(std::clamp(x, 0.0f, 255.0f));
  };
  return from_premultiplied(sc(pm.r), sc(pm.g), sc(pm.b), sc(pm.a));
}

}  // namespace kavlon::gui
