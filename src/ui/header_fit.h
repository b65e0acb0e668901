#pragma once
// The board's size-fit loop and the measure it runs on. Several cards shrink a one-line text
// from a start size in steps of 2 points until it fits; measuring goes through an injected
// function so the rule is tested without fonts.

#include <functional>
#include <string_view>

namespace kavlon::gui {
class FontLibrary;
}

namespace kavlon::ui {

// One-line width in points of `text` in font family `family` at `size` points.
using SizedMeasureFn = std::function<float(std::string_view family, float size, std::string_view text)>;

// The measure of a built font library (the one text is drawn with).
SizedMeasureFn font_measure(const gui::FontLibrary& fonts);

// Starting at `start`, while the size is above `floor`: stop when measure(size) is at most
// max(max_width, 10), else lower the size by 2 points. The result is never below `floor`
// (a text too wide even there is drawn at the floor and cut by its caller).
float compute_fitted_size(float start, float floor, float max_width, const std::function<float(float size)>& measure);

}  // namespace kavlon::ui
