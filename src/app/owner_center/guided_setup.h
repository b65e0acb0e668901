#pragma once
// The guided first-run setup: the body of the "Welcome to Kavlon" window, drawn instead of the
// Owner Center while the state is open in guided-setup mode. Its steps are Welcome, the
// Location, Appearance and Tefillos pages of the Owner Center on the same working copy, and a
// review with the ready check (the working copy's validation messages).

#include <optional>

#include "app/owner_center/config_ui.h"

namespace kavlon::owner {

// Draws the guided setup's body for one frame: the step fills what the window leaves above the
// navigation bar, which stays at the window's bottom. BACK and NEXT move between the steps
// without checking them. FINISH & START DISPLAY, enabled while the ready check finds neither an
// error nor a warning (a time zone that does not fit the location would start a board with every
// time wrong), saves the working copy with onboarding completed and returns it for the frame loop
// to apply (ConfigUi::finish_setup). SET UP LATER closes without saving, so the setup returns
// with the next start.
std::optional<config::AppConfig> show_guided_setup(ConfigUi& state);

}  // namespace kavlon::owner
