#pragma once
// Where the live panel's controls go while it shows no picture: the hint, the two buttons, the
// status and the error line, one below the other inside the card's content cell, at the
// largest text size that lets them all fit. Pure.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gui/geometry.h"
#include "gui/layout.h"

namespace kavlon::ui {

// Text size of the controls at s = 1, largest and smallest.
inline constexpr float kLivePanelTextSize = 17;
inline constexpr float kLivePanelMinTextSize = 11;

struct LivePanelControlTexts {
  std::string_view hint;
  std::string_view retry_button;
  std::string_view external_button;
  std::optional<std::string> status;
  std::optional<std::string> error_line;  // with its prefix
  bool right_to_left = false;              // Hebrew labels: lines to the right, buttons from the right
};

struct PlacedText {  // an empty block: not shown
  gui::Vec2 at;  // the block's top left
  gui::TextBlock block;
};

struct LivePanelControls {
  float text_size = 0;  // points, for every text and both button labels
  PlacedText hint;
  gui::Rect retry_button;
  gui::Rect external_button;  // beside the first, or under it when both do not fit one line
  std::optional<PlacedText> status;
  std::optional<PlacedText> error_line;
  float bottom = 0;  // the lowest edge of all of them
};

// Width of a text on one line at a text size in points.
using SizedMeasureFn = std::function<float(std::string_view text, float size)>;

// The controls inside `content` at board scale `s`: text sizes from kLivePanelTextSize × s
// down to kLivePanelMinTextSize × s, the first at which everything fits the cell's height.
// When nothing fits even at the smallest size, the hint is left out, and what still does not
// fit is cut off at the card's bottom. Lines wrap at the cell's width (Hebrew drawn in reading
// order); a button is its label plus 0.6 × size on either side, 2 × size high; blocks lie
// 0.4 × size apart.
LivePanelControls compute_live_panel_controls(gui::Rect content, const LivePanelControlTexts& texts, float s,
                                              const SizedMeasureFn& measure);

// The horizontal padding on either side of a button's label.
float live_panel_button_padding(float text_size);

}  // namespace kavlon::ui
