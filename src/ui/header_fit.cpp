/*
 * Supplies a text measure backed by a font library and a loop that shrinks a size until the
 * measured width fits.
 */
#include "ui/header_fit.h"

#include <algorithm>

#include "gui/fonts.h"

namespace kavlon::ui {

SizedMeasureFn font_measure(const gui::FontLibrary& fonts) {
  // The library is captured by reference, so it must outlive the returned function.
  return [&fonts](std::string_view family, float size, std::string_view text) {
    return fonts.measure(family, size, text).x;
  };
}

float compute_fitted_size(float start, float floor, float max_width, const std::function<float(float size)>& measure) {
  const float limit = std::max(max_width, 10.0f);
  float z = start;
  while (z > floor) {
    if (measure(z) <= limit) break;
    z -= 2.0f;
  }
  // A step can pass the floor: with a floor of 8, a size of 9 drops to 7 and is raised to 8 here.
  return std::max(z, floor);
}

}  // namespace kavlon::ui
