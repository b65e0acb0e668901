#pragma once
// Sends the messages of SDL (window, GPU, audio) and of ALSA through the program's logger, so
// that every line the board prints has one format.

namespace kavlon::gui {

// Call once, after log::install() and before SDL is initialised.
void route_platform_logs();

}  // namespace kavlon::gui
