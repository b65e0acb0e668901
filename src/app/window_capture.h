#pragma once
// The window's pictures as the frame loop takes them from the window's events, for the
// screenshot uploads of remote commands.

#include <vector>

#include "app/kavlon_app.h"
#include "gui/gl_window.h"

namespace kavlon::app {

// Every capture event of `events`, in order, as a WindowCapture: its tag and its picture as a
// ScreenImage whose bytes are moved out of the event (the window's picture is opaque, so its
// colours are already the premultiplied ones). Captures that shared one picture share one
// image. Frame-loop thread only.
std::vector<WindowCapture> take_window_captures(std::vector<gui::InputEvent>& events);

}  // namespace kavlon::app
