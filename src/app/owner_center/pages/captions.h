#pragma once
// Captioned controls of the settings pages: "Refresh (minutes):" and its number on one line.

#include <string_view>

namespace kavlon::owner {

// Draws `text` level with the text of the control that follows, and puts that control on the
// same line when at least `least` points are left there (else on the next line). Returns the
// width the control may take: `preferred`, or the room left when that is less.
float owner_caption(std::string_view text, float preferred, float least = 120);

}  // namespace kavlon::owner
