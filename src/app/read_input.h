#pragma once
// The frame loop's own reading of the window's input events (the toolkit reads them through
// its context): the board's keys, whether anyone touched anything, and a closed window.

#include <vector>

#include "app/kavlon_app.h"
#include "gui/gl_window.h"

namespace kavlon::app {

// Adds this poll's events to `in`: F1 and Ctrl+Comma toggle the Owner Center on their first
// press only, so a held key toggles it once; Escape; any key, text, button, wheel or touch is an
// interaction (pointer movement alone is not). A closed window sets `quit`.
void read_input(const std::vector<gui::InputEvent>& events, FrameInput& in, bool& quit);

// Adds the test-day keys of the frame just begun: the presses the toolkit left to the program
// (gui::Context::keys_left), so a Page Down that an open list, a field being edited or a modal
// window takes never also steps the day behind it. Page Up and Page Down count every press, a
// held key's repeats included.
void read_board_keys(const std::vector<gui::KeyPress>& keys, FrameInput& in);

}  // namespace kavlon::app
