#pragma once
// A burst of taps: presses of the pointer each within a moment of the one before. One tap can
// land twice (a touch screen that bounces, an impatient double tap, a remote desktop that sends
// the click again), and its second landing must not press what the first one brought up: STATUS
// unfolding where MENU was, the next step's NEXT where NEXT stood, an entry of a list that just
// opened.
//
// So a press in a burst lands only where the control under it is the one that was under that
// spot when the last press of the burst landed (the same control, showing the same label), and
// only while nothing has told of a new view since (gui::note_new_view). A press after a pause,
// or the keyboard, is never held back.
//
// Pure logic over what the screen showed; the Context feeds it and applies its verdicts.

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/geometry.h"

namespace kavlon::gui {

// What a press can land on, as one frame showed it.
struct ShownScreen {
  struct Window {
    std::uint32_t id = 0;
    Rect rect;
    std::uint32_t parent = 0;  // the window it lies in, for an area inside a window; 0: none
  };
  struct Control {
    std::uint32_t id = 0;
    std::uint64_t look = 0;  // what it shows: a hash of its label
    Rect rect;               // its visible part
    std::uint32_t window = 0;
  };
  std::vector<Window> windows;    // back to front
  std::vector<Control> controls;  // in the order drawn

  // The control a press at `p` lands on: in the frontmost window there (or, where that has
  // none there, the window it lies in: a text area's own), the last drawn under `p`. Nothing
  // (a window's empty part, or no window): none.
  std::optional<Control> at(Vec2 p) const;
};

class TapBurst {
 public:
  // Presses closer together than this are one burst, in seconds: longer than a double tap or a
  // bounce, shorter than a hand takes to read what appeared and tap it on purpose.
  static constexpr double kBurstSeconds = 0.5;

  // A press reaches the pointer's controls at `p` at `now` (seconds, the toolkit's clock) while
  // the screen shows `shown`. True: it lands; false: it is held back.
  bool press(Vec2 p, double now, const ShownScreen& shown);
  // What a press did put a new view under the same controls (a step of a series).
  void new_view() { new_view_ = true; }

 private:
  std::optional<double> last_press_;
  ShownScreen landed_;  // the screen when the last press landed
  bool new_view_ = false;
};

}  // namespace kavlon::gui
