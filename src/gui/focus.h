#pragma once
// The keyboard's focus over the controls of gui/widgets.h: Tab and Shift+Tab move it through
// every control of the front window (a modal or an open list first) in the order they are
// drawn, wrapping at the ends; a field reached this way takes typing at once. The focused
// control wears a ring that reads on any fill: a bright band between a dark and a light line.
// The ring is always seen whole: the control it comes to is scrolled wholly into view with it,
// it is drawn around what shows of a control at a scroll area's edge, and it may stand out of
// a window without margins (an overlay's buttons).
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

// How far the focus ring reaches out of its control, in points: its outer line's far edge.
inline constexpr float kFocusRingReach = 6;

class KeyboardFocus {
 public:
  // Before the frame's controls: the focus a Tab chose lands on a field's typing now.
  void begin_frame();
  // A Tab (+1) or Shift+Tab (-1) pressed in this frame.
  void request_step(int direction) { step_ = direction; }
  // The control `id` acted and may go away with what it did (a row's Remove; every control
  // pressed from the keyboard is watched so): when it had the focus and is not drawn in the
  // next frame, the focus moves on, so the ring stays in sight: to the first control of its
  // window that was not drawn before (what the press brought up: a menu's entries, the button
  // that took its place), else to the control that followed it (or, at the end, the one
  // before it).
  void move_on_if_gone(std::uint32_t id) { leaving_ = id; }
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
  // The control to focus in place of a leaving one that went; 0: none.
  std::uint32_t successor_of_gone() const;

  std::vector<Item> items_;
  std::vector<Item> last_items_;     // the frame before's, in order
  std::vector<Item> before_press_;   // the frame before the leaving control's press
  int step_ = 0;
  std::uint32_t target_ = 0;         // to focus when it is drawn
  std::uint32_t typing_target_ = 0;  // focused by Tab in the last frame: start typing into it
  std::uint32_t leaving_ = 0;        // see move_on_if_gone; checked at the next frame's end
  std::uint32_t checking_ = 0;       // the leaving control checked at this frame's end
  std::uint32_t ringed_ = 0;         // wore the ring in the last frame
  std::uint32_t ringed_now_ = 0;     // wears it in this frame
};

}  // namespace kavlon::gui
