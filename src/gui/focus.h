#pragma once
// The keyboard's focus over the controls of gui/widgets.h: Tab and Shift+Tab move it through
// every control of the front window (a modal or an open list first) in the order they are
// drawn, wrapping at the ends; a field reached this way takes typing at once. The focused
// control wears a ring that reads on any fill: a bright band between a dark and a light line.
//
// The toolkit's own Tab of this version reaches only text fields, so the order is kept here:
// the controls record themselves as they are drawn (note_control), a Tab pressed in a frame is
// resolved against that frame's controls, and the focus lands when the control is drawn in
// the next frame. Frame-loop thread only, owned by the Context.

#include <cstdint>
#include <vector>

#include "gui/geometry.h"

struct ImGuiWindow;

namespace kavlon::gui {

class KeyboardFocus {
 public:
  // Before the frame's controls: the focus a Tab chose lands on a field's typing now.
  void begin_frame();
  // A Tab (+1) or Shift+Tab (-1) pressed in this frame.
  void request_step(int direction) { step_ = direction; }
  // A field reached by Tab in the last frame takes typing from this frame on: the keys of this
  // frame are already its.
  bool typing_pending() const { return typing_target_ != 0; }
  // One control of the frame, as drawn. `takes_typing`: a text or number field.
  void note_control(std::uint32_t id, ImGuiWindow* window, Rect rect, bool takes_typing);
  // After the frame's controls: where this frame's Tab moves the focus.
  void end_frame();

 private:
  struct Item {
    std::uint32_t id = 0;
    ImGuiWindow* window = nullptr;
    bool takes_typing = false;
  };
  std::vector<Item> items_;
  int step_ = 0;
  std::uint32_t target_ = 0;         // to focus when it is drawn
  std::uint32_t typing_target_ = 0;  // focused by Tab in the last frame: start typing into it
};

}  // namespace kavlon::gui
