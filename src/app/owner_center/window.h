#pragma once
// The window the Owner Center state draws into while it is open: "Owner Center", or "Welcome
// to Kavlon" in guided-setup mode, both framed alike over the board.

#include <optional>

#include "app/owner_center/config_ui.h"

namespace kavlon::owner {

// Sizes of the windows, in points.
inline constexpr float kOwnerWindowWidth = 940;
inline constexpr float kOwnerWindowHeight = 720;

// The title of the window the state draws into: "Welcome to Kavlon" in guided-setup mode,
// else "Owner Center".
std::string_view owner_window_title(const ConfigUi& state);

// Draws the open state's window for one frame, with the file picker over it. Returns the working
// copy to save in the frame SAVE & APPLY or FINISH & START DISPLAY hands it over (the state
// waits for save_done or save_failed then). Nothing is drawn while the state is closed.
std::optional<config::AppConfig> draw_owner_window(ConfigUi& state, TestingInputs& testing);

}  // namespace kavlon::owner
