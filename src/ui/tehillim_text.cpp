/*
 * Supplies the Tehillim card's heading and the test for its short form.
 */
#include "base/white_space.h"
#include "ui/tehillim_text.h"


namespace kavlon::ui {

std::string_view tehillim_heading(bool english) { return english ? "Tehillim" : "תהילים"; }

bool is_tehillim_short_form(std::string_view source) {
  const std::string_view t = trim_white_space(source);
  // Bytes, not characters: Hebrew letters take two each, so 11 fit.
  return !t.empty() && t.size() <= 22 && t.find('\n') == std::string_view::npos;
}

}  // namespace kavlon::ui
