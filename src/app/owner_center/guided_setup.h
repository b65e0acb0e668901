#pragma once
// The guided first-run setup: the body of the "Welcome to Kavlon" window, drawn instead of the
// Owner Center while the state is open in guided-setup mode.

#include <optional>

#include "app/owner_center/config_ui.h"

namespace kavlon::owner {

// Draws the guided setup's body for one frame; `height` is the window's height in points.
// FINISH & START DISPLAY saves the working copy and returns it for the frame loop to apply.
std::optional<config::AppConfig> show_guided_setup(ConfigUi& state, float height);

}  // namespace kavlon::owner
