/*
 * Gives a theme or display language its display words as views of string literals, valid for the
 * whole run.
 */
#include "app/owner_center/pages/look_names.h"

namespace kavlon::owner {

std::string_view theme_name(config::ThemePreset theme) {
  using T = config::ThemePreset;
  switch (theme) {
    case T::heritage: return "Heritage";
    case T::classic_dark: return "Classic dark";
    case T::steel_blue: return "Steel blue";
    case T::forest: return "Forest";
    case T::high_contrast: return "High contrast";
    case T::paper_light: return "Paper light";
  }
  // Reached only by a value outside the cases above.
  return "";
}

std::string_view language_name(config::DisplayLanguage language) {
  // Anything but english reads as Hebrew.
  return language == config::DisplayLanguage::english ? "English" : "Hebrew";
}

}  // namespace kavlon::owner
