#pragma once
// Keys the program and the toolkit's widgets act on, independent of the window system: the
// real window translates its own key codes into these, the headless harness feeds them
// directly. The values index the toolkit's key-state array, so keep them below 512.

namespace kavlon::gui {

enum class Key : int {
  unknown = 0,
  // Text editing and navigation inside widgets.
  tab,
  left,
  right,
  up,
  down,
  page_up,
  page_down,
  home,
  end,
  insert,
  del,
  backspace,
  space,
  enter,
  keypad_enter,
  escape,
  a,
  c,
  v,
  x,
  y,
  z,
  // Board shortcuts.
  f1,
  comma,
  count
};

}  // namespace kavlon::gui
