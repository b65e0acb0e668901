#pragma once
// The names owners read for the board's colour schemes and display languages, on the
// Appearance page and in the guided setup's review.

#include <string_view>

#include "config/app_config.h"

namespace kavlon::owner {

// "Heritage", "Classic dark", "Steel blue", "Forest", "High contrast", "Paper light".
std::string_view theme_name(config::ThemePreset theme);
// "Hebrew" or "English".
std::string_view language_name(config::DisplayLanguage language);

}  // namespace kavlon::owner
