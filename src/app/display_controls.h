#pragma once
// The display controls: a small overlay in the board's top-right corner (inside the header
// card's corner, clear of its text: ui::compute_controls_corner) that appears when
// someone touches the screen, clicks or types, and goes again ten seconds later. Folded it is
// one MENU button; unfolded it opens the Owner Center, steps the test day, returns to today
// and opens the System Status window. The frame loop decides when it shows and applies what
// it returns.

#include <cstdint>

#include "gui/context.h"

namespace kavlon::app {

// What the owner asked for in one frame; the frame loop applies them in this order.
struct DisplayControlsActions {
  bool settings = false;      // open (or close) the Owner Center
  bool previous_day = false;  // test day offset - 1
  bool today = false;         // test day offset 0, test time of day cleared
  bool next_day = false;      // test day offset + 1
  bool status = false;        // open the System Status window
};

// Draws the overlay for one frame. `issue_count` is the number of validation messages of the
// applied configuration (STATUS reads "STATUS !" on red with any); `menu_open` is unfolded or
// folded by MENU and Collapse.
DisplayControlsActions draw_display_controls(gui::Context& ctx, std::size_t issue_count, std::int32_t day_offset,
                                             bool& menu_open);

}  // namespace kavlon::app
